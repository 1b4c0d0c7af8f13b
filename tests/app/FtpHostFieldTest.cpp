#include <gtest/gtest.h>

#include <tuple>

#include "app/FtpHostField.h"

namespace tovan {
namespace {

using Text = std::optional<std::string>;
using Port = std::optional<std::uint32_t>;
using Secure = std::optional<bool>;

struct Case {
    const char* text;
    const char* host;
    Text login;
    Text password;
    Port port;
    Text folder;
    Secure secure;
};

// The host field once took "host:port" as a login, and a password holding ":",
// "@" or "/" broke it; it reads URLs as the rest of the program does.
TEST(FtpHostField, ReadsHostsAndWholeUrlsIntoTheirFields) {
    const auto none = std::nullopt;
    // clang-format off
    const Case cases[] = {
        {"ftp.example.org", "ftp.example.org", none, none, none, none, none},
        {"  ftp.example.org:2121 ", "ftp.example.org", none, none, 2121, none, none},
        {"me:secret@ftp.example.org", "ftp.example.org", "me", "secret", none, none, none},
        {"anonymous@10.0.0.5", "10.0.0.5", "anonymous", none, none, none, none},
        {"ftp://me%40corp:p%3Aa%40s%2Fs@host/pub/new", "host", "me@corp", "p:a@s/s", none, "/pub/new", false},
        {"me:p@ss:w@host:21/", "host", "me", "p@ss:w", 21, "/", none},
        {"[::1]:2121", "::1", none, none, 2121, none, none},
        {"ftps://u:p@[2001:db8::5]/pub/", "2001:db8::5", "u", "p", none, "/pub/", true},
    };
    // clang-format on
    for (const Case& each : cases) {
        SCOPED_TRACE(each.text);
        std::string problem;
        const std::optional<FtpHostField> field = FtpHostField::read(each.text, problem);
        ASSERT_TRUE(field) << problem;
        EXPECT_EQ(
            std::tie(field->host, field->login, field->password, field->port, field->folder,
                     field->secure),
            std::tie(each.host, each.login, each.password, each.port, each.folder, each.secure));
    }
}

TEST(FtpHostField, RefusesWhatNamesNoFtpServerAndSaysWhy) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "host is missing"},     {"http://example.org/", "begins with ftp:// or ftps://"},
        {"bad host", "holds \" \""}, {"host:99999", "from 1 to 65535"},
        {"::1", "in brackets"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        std::string problem;
        EXPECT_FALSE(FtpHostField::read(text, problem));
        EXPECT_NE(problem.find(reason), std::string::npos) << problem;
    }
}

}  // namespace
}  // namespace tovan
