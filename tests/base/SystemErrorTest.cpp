// The system's error text: the operating system's own words for a number.
#include "base/SystemError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

namespace {

TEST(SystemErrorText, IsTheSystemsOwnText) {
    EXPECT_EQ(fw::SystemErrorText(ENOENT), std::generic_category().message(ENOENT));
    EXPECT_FALSE(fw::SystemErrorText(EACCES).empty());
}

}  // namespace
