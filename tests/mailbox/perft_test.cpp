// Perft counts of the standard positions up to a few million leaves, through the legal list
// and through the generators the search uses (evasions, or captures + quiet moves with the
// picker's legality test).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/perft.h"
#include "common/random_games.h"

using namespace quenfel;
using namespace quenfel::testing;

namespace mailbox_perft_test {

class Perft : public ::testing::TestWithParam<PerftCase> {
 protected:
  void SetUp() override {
    quenfel::testing::init_boards();
    pos_ = std::make_unique<mailbox::Position>();
    ASSERT_TRUE(set_fen(*pos_, GetParam().fen));
  }
  std::unique_ptr<mailbox::Position> pos_;
};

TEST_P(Perft, LegalList) { EXPECT_EQ(perft_legal(*pos_, GetParam().depth), GetParam().nodes); }

TEST_P(Perft, SearchGenerators) { EXPECT_EQ(perft_staged(*pos_, GetParam().depth), GetParam().nodes); }

INSTANTIATE_TEST_SUITE_P(Reference, Perft, ::testing::ValuesIn(perft_table_cases(false)),
                         perft_case_name<::testing::TestParamInfo<PerftCase>>);

}  // namespace mailbox_perft_test
