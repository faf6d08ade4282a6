// The whole dialogue, run against the real executable: standard input as
// bytes; standard output, standard error and the exit status compared exactly.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "dialogue_cases.h"
#include "run_dodeca.h"

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DialogueCase& c, std::ostream* os) { *os << c.name; }

namespace {

class Dialogue : public testing::TestWithParam<DialogueCase> {};

TEST_P(Dialogue, MatchesExactly) {
  const DialogueCase& c = GetParam();
  const Outcome run = run_dodeca(c.input.bytes(), c.in, c.to);
  EXPECT_EQ(run.out, as_written(c.out));
  EXPECT_EQ(run.err, as_written(c.err));
  EXPECT_EQ(run.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Cases, Dialogue, testing::ValuesIn(dialogue_cases()),
                         [](const testing::TestParamInfo<DialogueCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
