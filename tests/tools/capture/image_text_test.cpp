/*
 * Runs tesseract() over temporary folders and compares the events a recording host collected, and
 * the files left behind, with expectations worked out from the folder's listing. storyOf builds
 * the events up to the end or to a failing entry, finished or failed adds the closing ones, and
 * treeWithOutputs gives the expected files. Tests that compare a whole run mostly list the folder
 * first, because the run adds files to it. storyOf reads the texts from the outputs themselves, so
 * it has to be called after the run.
 */
#include "tools/capture/image_text.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/os/files.h"
#include "tests/support/completed_lines.h"
#include "tests/support/meddling_host.h"
#include "tests/support/ocr_images.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace qm::test {
namespace {

// An image put in the folder and the output expected of it; hasText decides which of the two
// prefixes goes before the name.
struct Image {
  OcrFixture fixture;
  // The output's name without its "parsed_" / "noTextFound_" prefix.
  std::string output;
};

using Images = std::map<std::string, Image>;

// The map's key is the name the copy gets, so the same fixture can stand under several names and
// extensions.
void putImages(const TempDir& dir, const Images& images) {
  for (const auto& [name, image] : images) copyFixture(image.fixture, dir.path() / name);
}

// A fixture that lists no words is one in which the run should find no text.
bool hasText(const Image& image) { return !image.fixture.words.empty(); }

// The story of a run over the listed names that stops before the entry at stopAt (an image):
// an image's events come from the output it left, so only the words of its text are checked.
std::vector<std::string> storyOf(const TempDir& dir, const std::vector<std::string>& listed,
                                 const Images& images, std::size_t stopAt = std::string::npos) {
  std::vector<std::string> story{"bar: start"};
  // The default stopAt is the largest size_t, so without one the whole listing is covered.
  for (std::size_t i = 0; i < listed.size() && i < stopAt; ++i) {
    // Whatever the map doesn't hold is expected to be passed over as a text file, be it a note, a
    // folder or an image under an extension that isn't matched.
    const auto image = images.find(listed[i]);
    if (image == images.end()) {
      story.push_back("trace: " + listed[i] + " this is a txt file");
      continue;
    }
    // One refresh comes before each image's result; entries passed over cause none.
    story.push_back("bar: refresh");
    if (!hasText(image->second)) {
      story.push_back("trace: no text found");
      continue;
    }
    const std::string path = dir / ("parsed_" + image->second.output);
    const std::string text = readFile(path);
    EXPECT_EQ(missingWords(image->second.fixture, text), std::vector<std::string>{}) << path << ": " << text;
    // Holds when the first space, line break or form feed in the text is a space, or when there is
    // none of them. "\nHELLO WORLD" gives 0 against 6 and fails; "HELLO WORLD" gives 5 on both
    // sides.
    EXPECT_EQ(text.find_first_of(" \n\f"), text.find(' ')) << "untrimmed text in " << path;
    story.push_back("trace: " + path);
    story.push_back("trace: " + text);
  }
  return story;
}

// The bar must stop before the closing box is shown; a test comparing whole stories fails if the
// two are swapped.
std::vector<std::string> finished(std::vector<std::string> story) {
  story.push_back("bar: stop");
  story.push_back(kImageTextCompleted);
  return story;
}

// The story ends with "didn't work" and the box that names the entry with the report's reason.
std::vector<std::string> failed(std::vector<std::string> story, const RecordingHost& host,
                                const std::string& entry) {
  // Only a single report gives a reason. With several, the expected story lacks them all and so
  // can't match the events.
  const std::string reason = host.failures().size() == 1 ? host.failures()[0] : "";
  if (!reason.empty()) story.push_back("failure: " + reason);
  story.push_back("trace: didn't work");
  story.push_back("bar: stop");
  // The box repeats the report word for word, so a box and a report that disagree fail the
  // comparison.
  story.push_back("failed: Image Text Extractor: Failed on " + entry + ":\n" + reason);
  return story;
}

// What the outputs of the images leave in the folder, beside what was there before.
std::vector<std::string> treeWithOutputs(const std::vector<std::string>& before, const Images& images) {
  // before must not already hold an output of these images, or its name would be in the list
  // twice.
  std::vector<std::string> tree = before;
  for (const auto& [name, image] : images) {
    tree.push_back((hasText(image) ? "parsed_" : "noTextFound_") + image.output);
  }
  // Outputs are appended in map order, so the list is sorted again before it is compared with
  // treeOf's.
  std::sort(tree.begin(), tree.end());
  return tree;
}

// Only a.jpg and b.PNG are in the map; everything else must show up as a text file line and leave
// no output.
TEST(ImageText, ReadsTheImagesAndPassesOverEverythingElse) {
  TempDir dir;
  const Images images{{"a.jpg", {kQuietRiverJpg, "a.txt"}}, {"b.PNG", {kHelloWorldPng, "b.txt"}}};
  putImages(dir, images);
  // These two hold a readable picture, so it is their extensions alone, .jpeg and the mixed-case
  // .Jpg, that keep them from being read.
  copyFixture(kHelloWorldPng, dir.path() / "c.jpeg");
  copyFixture(kHelloWorldPng, dir.path() / "e.Jpg");
  writeFile(dir.path() / "d.txt", "text");
  fs::create_directories(dir.path() / "x.jpg");  // a folder is not an image, whatever its name
  fs::create_directories(dir.path() / "photos");
  const std::vector<std::string> before = treeOf(dir.path());
  const std::vector<std::string> listed = listNames(dir.str());
  RecordingHost host;

  tesseract(dir.str(), host);

  EXPECT_EQ(treeOf(dir.path()), treeWithOutputs(before, images));
  EXPECT_EQ(host.events(), finished(storyOf(dir, listed, images)));
}

TEST(ImageText, OutputNamesReplaceEveryOccurrenceOfTheMatchedExtension) {
  TempDir dir;
  // The match is case-sensitive and not tied to the end of the name. For b.png.PNG only .PNG is
  // replaced, giving b.png.txt, while in d.jpgx.jpg both .jpg pieces are, giving d.txtx.txt.
  const Images images{{"a.jpg.jpg", {kHelloWorldPng, "a.txt.txt"}},
                      {"b.png.PNG", {kHelloWorldPng, "b.png.txt"}},
                      {"c.JPG.jpg", {kBlankPng, "c.JPG.txt"}},
                      {"d.jpgx.jpg", {kQuietRiverJpg, "d.txtx.txt"}}};
  putImages(dir, images);
  const std::vector<std::string> listed = listNames(dir.str());
  RecordingHost host;

  tesseract(dir.str(), host);

  EXPECT_EQ(treeOf(dir.path()), treeWithOutputs(listed, images));
  EXPECT_EQ(host.events(), finished(storyOf(dir, listed, images)));
}

TEST(ImageText, BlankImageEmptiesAnOlderNoTextFoundFile) {
  TempDir dir;
  copyFixture(kBlankPng, dir.path() / "blank.png");
  writeFile(dir.path() / "noTextFound_blank.txt", "older contents");
  const std::vector<std::string> listed = listNames(dir.str());
  RecordingHost host;

  tesseract(dir.str(), host);

  // The file must be there and empty: the older contents may neither stay nor be added to.
  EXPECT_EQ(readFile(dir.path() / "noTextFound_blank.txt"), "");
  EXPECT_FALSE(fs::exists(dir.path() / "parsed_blank.txt"));
  // The older noTextFound_blank.txt was in the folder before the run, so it is listed and gets a
  // text file line of its own.
  EXPECT_EQ(host.events(), finished(storyOf(dir, listed, {{"blank.png", {kBlankPng, "blank.txt"}}})));
}

// An older output with other text goes to the Trash, where the file manager can restore it; one
// holding the same text is left as it is; where no Trash takes it, it is replaced and the
// closing box says so.
TEST(ImageText, AnOlderOutputGoesToTheTrash) {
  TempDir dir;
  // Pointing the data folder into the temporary one keeps the run away from the user's own Trash
  // and lets the test look inside it.
  const fs::path data = dir.path() / "data";
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  // The images get a subfolder, so that the data folder isn't among the entries read.
  const fs::path images = dir.path() / "images";
  fs::create_directories(images);
  copyFixture(kBlankPng, images / "blank.png");
  copyFixture(kHelloWorldPng, images / "hello.png");
  writeFile(images / "parsed_hello.txt", "older text");
  // An empty file is just what a blank image produces, so this output already has the right
  // contents.
  writeFile(images / "noTextFound_blank.txt", "");
  // Contents alone couldn't tell a file left alone from one rewritten with the same bytes; the
  // write time can.
  const auto unchanged = fs::last_write_time(images / "noTextFound_blank.txt");
  RecordingHost host;

  tesseract(images.string(), host);

  // One name in the Trash shows both halves of the rule: the differing text was moved there and
  // the matching empty file was not.
  EXPECT_EQ(treeOf(data / "Trash" / "files"), std::vector<std::string>{"parsed_hello.txt"});
  EXPECT_EQ(readFile(data / "Trash" / "files" / "parsed_hello.txt"), "older text");
  EXPECT_EQ(fs::last_write_time(images / "noTextFound_blank.txt"), unchanged);
  EXPECT_EQ(host.boxes(), std::vector<std::string>{"info: Image Text Extractor: Operation Completed"});
}

TEST(ImageText, WithoutATrashTheOlderOutputIsReplacedAndTheBoxSaysSo) {
  TempDir dir;
  // With a regular file at this path, no Trash folder can be created below it.
  writeFile(dir.path() / "data", "a file where the data folder would be");
  ::setenv("XDG_DATA_HOME", (dir.path() / "data").c_str(), 1);
  const fs::path images = dir.path() / "images";
  fs::create_directories(images);
  copyFixture(kHelloWorldPng, images / "hello.png");
  writeFile(images / "parsed_hello.txt", "older text");
  RecordingHost host;

  tesseract(images.string(), host);

  EXPECT_NE(readFile(images / "parsed_hello.txt"), "older text");
  ASSERT_EQ(host.boxes().size(), 1u);
  // Only the beginning is compared, up to the bracket after the path; what follows it is left
  // open.
  EXPECT_TRUE(host.boxes()[0].starts_with(
      "info: Image Text Extractor: Operation Completed\n\nReplaced without the Trash (no Trash could take "
      "them):\n" +
      (images / "parsed_hello.txt").string() + " ("))
      << host.boxes()[0];
}

struct Clash {
  OcrFixture jpg;
  OcrFixture png;
};

void PrintTo(const Clash& clash, std::ostream* out) { *out << clash.jpg.file << ", " << clash.png.file; }

class ImageTextClash : public testing::TestWithParam<Clash> {};

// a.jpg and a.png both make the output name a.txt. With the same prefix the image listed later
// gets its own output named from its whole name, and the console gives the path written; with
// different prefixes both keep a.txt.
TEST_P(ImageTextClash, ImagesThatShareAnOutputNameEachKeepTheirOutput) {
  TempDir dir;
  Images images{{"a.jpg", {GetParam().jpg, "a.txt"}}, {"a.png", {GetParam().png, "a.txt"}}};
  putImages(dir, images);
  const std::vector<std::string> listed = listNames(dir.str());
  // Names collide only when both images have text or both are blank, since the prefix then agrees
  // too. If a.png is listed last, its output becomes a.png.txt behind that prefix.
  if (hasText(images.at("a.jpg")) == hasText(images.at("a.png"))) {
    images.at(listed.back()).output = listed.back() + ".txt";
  }
  RecordingHost host;

  tesseract(dir.str(), host);

  EXPECT_EQ(treeOf(dir.path()), treeWithOutputs(listed, images));
  EXPECT_EQ(host.events(), finished(storyOf(dir, listed, images)));
}

// The pairs cover two images with text, one with text beside a blank one, and two blank ones.
INSTANTIATE_TEST_SUITE_P(Cases, ImageTextClash,
                         testing::Values(Clash{kQuietRiverJpg, kHelloWorldPng},
                                         Clash{kHelloWorldPng, kBlankPng}, Clash{kBlankPng, kBlankPng}));

// Many images read by parallel workers still give the story of a one-by-one run; a second
// run reads them again and takes the outputs for text files.
TEST(ImageText, ReadsInListingOrderAndAgainOnASecondRun) {
  TempDir dir;
  Images images;
  for (int i = 0; i < 12; ++i) {
    const std::string stem = "img" + std::to_string(i);
    // Fixtures repeat every three images and extensions every two, so the twelve pair each fixture
    // with both extensions. img3.PNG, for one, gets the kQuietRiverJpg fixture: the contents need
    // not fit the name.
    const OcrFixture& fixture = i % 3 == 0 ? kQuietRiverJpg : i % 3 == 1 ? kHelloWorldPng : kBlankPng;
    images[stem + (i % 2 == 0 ? ".jpg" : ".PNG")] = {fixture, stem + ".txt"};
    if (i % 2 == 0) writeFile(dir.path() / ("note" + std::to_string(i) + ".txt"), "note");
  }
  putImages(dir, images);
  // Taken once, ahead of both runs: the second must leave the same files as the first, not outputs
  // of outputs.
  const std::vector<std::string> before = treeOf(dir.path());

  for (int run = 0; run < 2; ++run) {
    // Listed anew for each run, because the second also finds the first run's outputs and must
    // trace them as text files.
    const std::vector<std::string> listed = listNames(dir.str());
    RecordingHost host;
    tesseract(dir.str(), host);
    EXPECT_EQ(host.events(), finished(storyOf(dir, listed, images))) << "run " << run;
    EXPECT_EQ(treeOf(dir.path()), treeWithOutputs(before, images)) << "run " << run;
  }
}

TEST(ImageText, ImageChangedBetweenRunsIsReadAnew) {
  TempDir dir;
  copyFixture(kHelloWorldPng, dir.path() / "a.png");
  RecordingHost first;
  tesseract(dir.str(), first);
  // An image with text leaves two traces, the output's path and then its text.
  ASSERT_EQ(first.traces().size(), 2u);

  // Without this the older output would be listed in the second run and add a text file line to
  // the events expected below.
  fs::remove(dir.path() / "parsed_a.txt");
  copyFixture(kBlankPng, dir.path() / "a.png");
  RecordingHost second;
  tesseract(dir.str(), second);

  EXPECT_EQ(second.events(), finished({"bar: start", "bar: refresh", "trace: no text found"}));
  EXPECT_TRUE(fs::exists(dir.path() / "noTextFound_a.txt"));
}

// makeFolder runs inside the test and not when the cases are listed, because it needs that test's
// temporary folder.
struct Failure {
  const char* what;
  std::function<std::string(const TempDir&)> makeFolder;  // returns the folder to read
  const char* failingImage;                               // empty when the folder can't be listed
  const char* reported;                                   // a piece of the failure report
};

void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.what; }

class ImageTextFails : public testing::TestWithParam<Failure> {};

TEST_P(ImageTextFails, EndsWithDidntWorkAndTheFailureBox) {
  TempDir dir;
  const std::string folder = GetParam().makeFolder(dir);
  RecordingHost host;

  tesseract(folder, host);

  ASSERT_EQ(host.failures().size(), 1u);
  // An empty piece is found in any report, so for the empty path this checks nothing beyond the
  // count above; the whole story is compared further down.
  EXPECT_NE(host.failures()[0].find(GetParam().reported), std::string::npos) << host.failures()[0];
  std::vector<std::string> story{"bar: start"};
  // A folder that can't be listed fails before any entry, so its story has no refresh.
  if (*GetParam().failingImage != '\0') {
    const std::vector<std::string> listed = listNames(folder);
    const auto failing = static_cast<std::size_t>(
        std::find(listed.begin(), listed.end(), GetParam().failingImage) - listed.begin());
    // The map is empty because no image comes before the failing one in these folders; other
    // entries listed earlier, such as the folder parsed_hello.txt, count as text files.
    story = storyOf(dir, listed, {}, failing);
    story.push_back("bar: refresh");
  }
  // The box names the failing image by its bare name, otherwise the folder as it was given, with
  // fixed words in place of an empty path.
  const std::string entry = *GetParam().failingImage != '\0' ? GetParam().failingImage
                            : folder.empty()                 ? "(no folder chosen)"
                                                             : folder;
  EXPECT_EQ(host.events(), failed(story, host, entry));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageTextFails,
    testing::Values(Failure{"empty path", [](const TempDir&) { return std::string(); }, "", ""},
                    Failure{"missing folder", [](const TempDir& dir) { return dir / "missing"; }, "",
                            "missing"},
                    Failure{"corrupt image",
                            [](const TempDir& dir) {
                              writeFile(dir.path() / "broken.jpg", "\xff\xd8\xff not really a JPEG");
                              return dir.str();
                            },
                            "broken.jpg", "broken.jpg"},
                    Failure{"image of more than 100 megapixels",
                            [](const TempDir& dir) {
                              copyFixture(kHundredMegapixelsPng, dir.path() / "huge.png");
                              return dir.str();
                            },
                            "huge.png", "huge.png"},
                    Failure{"output that cannot be written",
                            [](const TempDir& dir) {
                              copyFixture(kHelloWorldPng, dir.path() / "hello.png");
                              // A folder standing at the output's path makes writing fail even for
                              // root, whom file permissions wouldn't stop.
                              fs::create_directories(dir.path() / "parsed_hello.txt");
                              return dir.str();
                            },
                            "hello.png", "parsed_hello.txt"}),
    [](const auto& row) {
      // GoogleTest takes only letters, digits and underscores in a case's name, so "empty path"
      // becomes empty_path.
      std::string name = row.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

// Images listed after the one that fails are neither read into outputs nor traced.
TEST(ImageText, FailureStopsTheRunThereWhateverTheWorkersReadAhead) {
  TempDir dir;
  Images images;
  for (int i = 0; i < 10; ++i)
    images["img" + std::to_string(i) + ".png"] = {kHelloWorldPng, "img" + std::to_string(i) + ".txt"};
  putImages(dir, images);
  writeFile(dir.path() / "broken.png", "not a PNG");
  const std::vector<std::string> listed = listNames(dir.str());
  // The position comes from the listing, not from the alphabet, so the test holds wherever
  // broken.png turns up.
  const auto broken =
      static_cast<std::size_t>(std::find(listed.begin(), listed.end(), "broken.png") - listed.begin());
  RecordingHost host;

  tesseract(dir.str(), host);

  std::vector<std::string> story = storyOf(dir, listed, images, broken);
  // The failing image still gets its refresh, which storyOf leaves out because it stops before
  // that entry.
  story.push_back("bar: refresh");
  EXPECT_EQ(host.events(), failed(story, host, "broken.png"));
  // Each entry other than broken.png is in the map, so at() finds them all. If broken.png is
  // listed last, there is nothing to check here.
  for (std::size_t i = broken + 1; i < listed.size(); ++i) {
    EXPECT_FALSE(fs::exists(dir.path() / ("parsed_" + images.at(listed[i]).output))) << listed[i];
  }
}

TEST(ImageText, MissingEngineEndsTheRunAtTheFirstImage) {
  TempDir workingDirectory;
  // The tessdata folder is left empty, and the run below, started from this working directory, is
  // expected to fail for want of the OCR engine.
  fs::create_directories(workingDirectory.path() / "Tesseract-OCR" / "tessdata");
  TempDir dir;
  const Images images{{"a.jpg", {kQuietRiverJpg, "a.txt"}}, {"b.png", {kHelloWorldPng, "b.txt"}}};
  putImages(dir, images);
  for (const char* name : {"n1.txt", "n2.txt", "n3.docx", "n4"}) writeFile(dir.path() / name, name);
  const std::vector<std::string> before = treeOf(dir.path());
  const std::vector<std::string> listed = listNames(dir.str());
  // Entries listed ahead of the first image are still traced, as the engine's absence must only
  // matter once an image is reached.
  const auto firstImage =
      static_cast<std::size_t>(std::find_if(listed.begin(), listed.end(),
                                            [&](const std::string& name) { return images.count(name) > 0; }) -
                               listed.begin());
  // Declared after workingDirectory and therefore destroyed before it, so the change of directory
  // ends while the folder still exists.
  ScopedWorkingDirectory inside(workingDirectory.path());
  RecordingHost host;

  tesseract(dir.str(), host);

  std::vector<std::string> story = storyOf(dir, listed, images, firstImage);
  story.push_back("bar: refresh");
  EXPECT_EQ(host.events(), failed(story, host, listed[firstImage]));
  ASSERT_EQ(host.failures().size(), 1u);
  EXPECT_NE(host.failures()[0].find("OCR engine"), std::string::npos) << host.failures()[0];
  // Neither image may leave an output, not even an empty one.
  EXPECT_EQ(treeOf(dir.path()), before);
}

// Under UTF-8 the euro sign is written; under ISO-8859-1 it can't be: the output of the
// first run stays as it was, no other file is left, nothing of the text is traced, and the
// run ends there.
TEST(ImageText, TextTheDefaultEncodingCannotHoldEndsTheRun) {
  TempDir dir;
  const Images images{{"a.png", {kPriceEuroPng, "a.txt"}}};
  putImages(dir, images);
  {
    // The first run has to come before the locale changes, as it makes the output that the second
    // must not touch.
    RecordingHost host;
    tesseract(dir.str(), host);
    EXPECT_EQ(host.events(), finished(storyOf(dir, {"a.png"}, images)));
  }
  const std::string older = readFile(dir.path() / "parsed_a.txt");
  const std::vector<std::string> before = treeOf(dir.path());
  BuiltLocale latin1("en_US", "ISO-8859-1", LC_CTYPE);
  // Skipping only here keeps the checks of the first run in force on systems where the locale
  // can't be had.
  if (!latin1.active()) GTEST_SKIP() << latin1.why();
  RecordingHost host;

  tesseract(dir.str(), host);

  EXPECT_EQ(readFile(dir.path() / "parsed_a.txt"), older);
  EXPECT_EQ(treeOf(dir.path()), before);
  std::vector<std::string> story{"bar: start"};
  // parsed_a.txt now lies beside the image and is traced only if the listing puts it before a.png,
  // where the run ends.
  for (const std::string& name : listNames(dir.str())) {
    if (name == "a.png") break;
    story.push_back("trace: " + name + " this is a txt file");
  }
  story.push_back("bar: refresh");
  EXPECT_EQ(host.events(), failed(story, host, "a.png"));
  ASSERT_EQ(host.failures().size(), 1u);
  EXPECT_NE(host.failures()[0].find("parsed_a.txt"), std::string::npos) << host.failures()[0];
}

// Under such a locale C functions like strtod take "0.5" for 0, which can upset a library that
// reads its settings through them; the run must give the usual story all the same.
TEST(ImageText, ReadsUnderADecimalCommaLocale) {
  DecimalCommaLocale german;
  if (!german.active()) GTEST_SKIP() << german.why();
  TempDir dir;
  const Images images{{"a.jpg", {kQuietRiverJpg, "a.txt"}}, {"b.PNG", {kHelloWorldPng, "b.txt"}}};
  putImages(dir, images);
  const std::vector<std::string> listed = listNames(dir.str());
  RecordingHost host;

  tesseract(dir.str(), host);

  EXPECT_EQ(host.events(), finished(storyOf(dir, listed, images)));
}

// Stopped at its second refresh, the run has written the first image's output whole and nothing
// of the images read ahead.
TEST(ImageText, StoppedAtARefreshKeepsTheOutputsWrittenWhole) {
  TempDir dir;
  for (const char* name : {"a.png", "b.png", "c.png"}) copyFixture(kHelloWorldPng, dir.path() / name);
  // Which image comes first is left to the listing; all three hold the same picture, so any of
  // them will do.
  const std::string first = listNames(dir.str())[0];
  StoppingHost host(2);

  tesseract(dir.str(), host);

  EXPECT_EQ(host.boxes(), std::vector<std::string>{
                              "stopped: Image Text Extractor: Stopped: read 1 of 3 images in " + dir.str()});
  // The names have one-letter stems, so a first entry of b.png gives parsed_b.txt.
  const std::string output = "parsed_" + first.substr(0, 1) + ".txt";
  // The list is in sorted order as written, since "parsed_" follows each of the image names.
  EXPECT_EQ(treeOf(dir.path()), (std::vector<std::string>{"a.png", "b.png", "c.png", output}));
  EXPECT_NE(readFile(dir.path() / output).find("HELLO"), std::string::npos);
}

}  // namespace
}  // namespace qm::test
