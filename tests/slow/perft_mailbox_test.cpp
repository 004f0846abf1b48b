// The deep perft counts of the standard positions (tens to hundreds of millions of leaves),
// through the legal list and through the generators the search uses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/perft.h"
#include "common/random_games.h"

using namespace quenfel;
using namespace quenfel::testing;

namespace slow_perft_mailbox_test {

class DeepPerft : public ::testing::TestWithParam<PerftCase> {
 protected:
  void SetUp() override {
    quenfel::testing::init_boards();
    pos_ = std::make_unique<mailbox::Position>();
    ASSERT_TRUE(set_fen(*pos_, GetParam().fen));
  }
  std::unique_ptr<mailbox::Position> pos_;
};

TEST_P(DeepPerft, LegalList) { EXPECT_EQ(perft_legal(*pos_, GetParam().depth), GetParam().nodes); }

TEST_P(DeepPerft, SearchGenerators) { EXPECT_EQ(perft_staged(*pos_, GetParam().depth), GetParam().nodes); }

INSTANTIATE_TEST_SUITE_P(Reference, DeepPerft, ::testing::ValuesIn(perft_table_cases(true)),
                         perft_case_name<::testing::TestParamInfo<PerftCase>>);

}  // namespace slow_perft_mailbox_test
