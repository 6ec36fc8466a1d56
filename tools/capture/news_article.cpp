#include "tools/capture/news_article.h"

#include <string_view>

#include "platform/net/http.h"
#include "platform/os/replace_file.h"
#include "platform/os/replacing_file.h"
#include "platform/text/text_codec.h"
#include "platform/text/text_writer.h"
#include "tools/capture/article_reader.h"
#include "tools/chosen_path.h"

namespace qm {

namespace {

constexpr const char* kUserAgent =
    "Mozilla/5.0 (Windows NT 6.1) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/41.0.2228.0 Safari/537.36";

}  // namespace

ArticleSink articleWriter(TextWriter& file, ToolHost& host) {
  return [&file, &host](ArticlePiece kind, std::string_view text) {
    if (kind == ArticlePiece::kTrace)
      host.trace(text);
    else
      file.write(text);
  };
}

void extractArticle(std::string_view page, TextWriter& file, ToolHost& host) {
  readArticle(page, readingBoundsFor(page.size()), articleWriter(file, host));
}

std::string articlePath(const std::string& chosen) { return withoutFinalTxt(chosen) + ".txt"; }

void website(const std::string& chosen, const std::string& address, ToolHost& host) {
  if (chosen.empty() || address.empty()) {
    host.refuse(BoxKind::information, kNewsArticleTitle, "A field(s) is empty");
    return;
  }
  // The article appears under its name only when complete, so a failed run leaves the file
  // that was there as it was. What can't be replaced (a folder, a named pipe, a link, a file
  // this user may not write) is refused here, before the request.
  const std::string path = articlePath(chosen);
  ReplacingFile out(path);
  TextWriter file(out, defaultEncoding(), Unencodable::kRefuse);
  host.startBar();

  HttpGetOptions request;
  request.userAgent = kUserAgent;
  // The window stays alive while the answer is awaited; a close there ends the run.
  request.whileWaiting = [&host] { host.refreshBar(); };
  HttpAnswer answer;
  try {
    answer = httpGet(address, request);
  } catch (const StopRequested&) {
    // Nothing of the article is written yet; the file at path stays as it was.
    host.stopBar();
    host.stopped(kNewsArticleTitle,
                 "Stopped: the page at " + address + " had not come yet; nothing was written to " + path);
    return;
  }
  extractArticle(answer.body, file, host);

  // The file it replaces goes to the Trash first, where one can take it.
  std::string note;
  out.commit([&note](const std::string& temporary, const std::string& target) {
    const Replacement replacement = replaceFile(temporary, target);
    if (replacement.how == Replacement::How::kWithoutTrash)
      note = "\n\nReplaced without the Trash (no Trash could take it): " + target + " (" +
             replacement.whyNoTrash + ")";
  });
  host.stopBar();
  if (answer.status >= 400) {
    host.failed(kNewsArticleTitle, "the server answered " + httpStatusText(answer.status) +
                                       "; its page was saved to " + path + note);
    return;
  }
  host.inform(kNewsArticleTitle, "Operation Completed" + note);
}

}  // namespace qm
