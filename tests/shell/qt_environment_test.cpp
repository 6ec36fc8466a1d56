// One QApplication for every widget test of this executable (offscreen platform).
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace qm::test {
namespace {

class QtEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    app_ = std::make_unique<QApplication>(argc_, argv_);
    // A test that closes a window must not end the application for the tests after it.
    QApplication::setQuitOnLastWindowClosed(false);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[16] = "qm_shell_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

const testing::Environment* const kQtEnvironment = testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
}  // namespace qm::test
