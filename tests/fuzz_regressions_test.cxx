// Inputs that fuzzing found to crash, hang or blow up, replayed through the fuzz target that
// found them (built without libFuzzer as <target>_replay). Each row names the finding; the
// fix has its own test in the test file of the class that was fixed. A replay must end
// normally within its time limit: a crash, a sanitizer report (in the sanitizer build) or a
// time-out fails the row.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Finding {
  const char* target;  // the fuzz target, e.g. "template_fuzz"
  const char* input;   // file under tests/regressions/<target>/
  const char* what;
};

const Finding kFindings[] = {
    {"template_fuzz", "slow-self-reference",
     "self-referring tags took seconds per line: replaceTags moved the line's tail at every "
     "replacement"},
    {"sanitize_fuzz", "self-reference-nests-deeper",
     "a tag text that holds its own placeholder nests balanced texts more than 32 deep; the "
     "check took that depth limit, which holds for one sanitized text, for all of them"},
};

TEST(FuzzRegressions, SavedInputsReplayCleanly) {
  for (const Finding& finding : kFindings) {
    SCOPED_TRACE(std::string(finding.target) + "/" + finding.input + ": " + finding.what);
    const fs::path input =
        fs::path(KRO_TESTDATA).parent_path() / "regressions" / finding.target / finding.input;
    ASSERT_TRUE(fs::is_regular_file(input)) << input;
    const fs::path replay =
        fs::path(KRO_BINARY_DIR) / "fuzz-replay" / (std::string(finding.target) + "_replay");
    const std::string command =
        "timeout 120 '" + replay.string() + "' '" + input.string() + "' 2>/dev/null";
    int raw = system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << command;
    EXPECT_EQ(0, WEXITSTATUS(raw)) << command;
  }
}

}  // namespace
