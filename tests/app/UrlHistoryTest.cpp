#include <gtest/gtest.h>

#include "app/UrlHistory.h"

namespace tovan {
namespace {

// The bound of 40, newest kept, is checked through the URL dialog
// (tests/gui/UrlDialogTest.cpp).
TEST(UrlHistory, AUrlGivenAgainMovesToTheNewestPlaceWhole) {
    const std::string long_url = "https://example.org/" + std::string(1000, 'a') + ".iso";
    std::vector<std::string> history = {"ftp://a/1", long_url, "", "ftp://b/2"};
    UrlHistory::add(history, long_url);
    EXPECT_EQ(history, (std::vector<std::string>{"ftp://a/1", "", "ftp://b/2", long_url}));
    EXPECT_EQ(UrlHistory::newest_first(history),
              (std::vector<std::string>{long_url, "ftp://b/2", "ftp://a/1"}));
}

TEST(UrlHistory, AShownUrlStandsForTheOneItWasShownFromEvenWhenEdited) {
    const std::string origin = "ftp://me:s3cret@host/pub/a.iso";
    const std::pair<const char*, const char*> cases[] = {
        {"ftp://me:***@host/pub/a.iso", "ftp://me:s3cret@host/pub/a.iso"},
        {"ftp://me:***@host/pub/other.iso", "ftp://me:s3cret@host/pub/other.iso"},
        {"ftp://me:***@elsewhere/a.iso", "ftp://me:***@elsewhere/a.iso"},
        {"ftp://me:typed@host/a.iso", "ftp://me:typed@host/a.iso"},
        {"https://example.org/b.iso", "https://example.org/b.iso"},
    };
    for (const auto& [shown, url] : cases) EXPECT_EQ(UrlHistory::unmasked(shown, origin), url);
    EXPECT_EQ(UrlHistory::unmasked("https://a/b.iso", "https://a/b.iso"), "https://a/b.iso");
}

}  // namespace
}  // namespace tovan
