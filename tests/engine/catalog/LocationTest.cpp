#include <gtest/gtest.h>

#include <tuple>

#include "engine/catalog/Location.h"

namespace tovan {
namespace {

// Text, kind, host, port, login, password, path, file name.
using Accepted = std::tuple<const char*, ServerKind, const char*, std::uint32_t, const char*,
                            const char*, const char*, const char*>;

TEST(Location, ReadsEveryFormIntoItsParts) {
    using K = ServerKind;
    // clang-format off
    const Accepted cases[] = {
        // Forms stored files and users have always used read as they did.
        {"/srv/my%20files/", K::Local, "", 0, "", "", "/srv/my files/", ""},
        {"/srv/media/movie.avi", K::Local, "", 0, "", "", "/srv/media/", "movie.avi"},
        {"file:///srv/a%25b/", K::Local, "", 0, "", "", "/srv/a%b/", ""},
        {"C:\\data\\", K::Local, "", 0, "", "", "\\data\\", ""},
        {"\\\\host\\share\\dir\\", K::Network, "host", 0, "", "", "\\share\\dir\\", ""},
        {"\\\\host\\share", K::Network, "host", 0, "", "", "\\", "share"},
        {"//host:4455/share/", K::Network, "host", 4455, "", "", "/share/", ""},
        {"smb://WORK;me:pa55@nas/share/a%20b/", K::Network, "nas", 0, "me", "pa55", "/share/a b/", ""},
        {"ftp://ftp.example.com", K::Ftp, "ftp.example.com", 0, "", "", "/", ""},
        {"ftps://u:p@10.0.0.1:2121/pub/f.txt", K::Ftps, "10.0.0.1", 2121, "u", "p", "/pub/", "f.txt"},
        {"sftp://me@host:2222/home/", K::Sftp, "host", 2222, "me", "", "/home/", ""},
        {"http://example.com:8080/a%3Fb?q=1", K::Http, "example.com", 8080, "", "", "/", "a%3Fb?q=1"},
        {"HTTPS://example.com/x/", K::Https, "example.com", 0, "", "", "/x/", ""},
        // Ports, IPv6 hosts and escapes of the URL grammar.
        {"ftp://[::1]:21/", K::Ftp, "::1", 21, "", "", "/", ""},
        {"http://[2001:db8::7]/", K::Http, "2001:db8::7", 0, "", "", "/", ""},
        {"ftp://us%40r:p%3A@ss@host/50%/d%C3%A9j%C3%A0/", K::Ftp, "host", 0, "us@r", "p:@ss", "/50%/d\xC3\xA9j\xC3\xA0/", ""},
    };
    // clang-format on
    for (const auto& [text, kind, host, port, login, password, path, file_name] : cases) {
        SCOPED_TRACE(text);
        std::string file = "unset";
        const std::optional<Location> read = Location::read(text, &file);
        ASSERT_TRUE(read);
        EXPECT_EQ(std::tie(read->kind, read->host, read->port, read->login, read->password,
                           read->path, file),
                  std::tie(kind, host, port, login, password, path, file_name));
    }
}

TEST(Location, RefusesWhatItCannotUseAndSaysWhy) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "empty"},
        {"x", "too short"},
        {"C:", "needs a folder after \"C:\""},
        {"ftp://host:0/", "not \"0\""},
        {"ftp://host:65536/", "not \"65536\""},
        {"ftp://host:-1/", "not \"-1\""},
        {"ftp://host:ftp/", "not \"ftp\""},
        {"ftp://host:/", "not \"\""},
        {"ftp://", "host is missing"},
        {"ftp:///pub", "host is missing"},
        {"smb://", "host is missing"},
        {"\\\\", "host is missing"},
        {"ftp://::1/", "IPv6 address goes in brackets"},
        {"ftp://[::1/", "lacks the \"]\""},
        {"ftp://[::g]/", "\"[::g]\" is not an IPv6 address"},
        {"ftp://[::1]x/", "\"x\" follows the IPv6 address"},
        {"smb://[::1]/share/", "not by IPv6"},
        {"ftp://0/", "\"0\" is not an IPv4 address"},
        {"ftp://1.2.3.999/", "\"1.2.3.999\" is not an IPv4 address"},
        {"ftp://bad host/", "holds \" \""},
        {"http://a,b/", "holds \",\""},
        {"a;b/x/", "holds \";\""},
        {"gopher://x/", "the scheme \"gopher\" is not one Ferrovane reads"},
        {"scp://host/", "the scheme \"scp\""},
        {"ftp:/host/", "\"ftp:\" must be followed by \"//\""},
        {"http://user:pw@host/f", "logs in to no HTTP server"},
        {"\\\\me@host\\share", "a login goes in an smb:// URL"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        std::string problem;
        EXPECT_FALSE(Location::read(text, nullptr, &problem));
        EXPECT_NE(problem.find(reason), std::string::npos) << problem;
    }
}

}  // namespace
}  // namespace tovan
