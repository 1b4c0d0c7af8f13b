#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "engine/catalog/PasswordMask.h"
#include "engine/catalog/Server.h"
#include "support/CatalogText.h"

namespace tovan {
namespace {

// Kind, drive or host, location, port.
using Place = std::tuple<ServerKind, std::string, std::string, std::uint32_t>;

Place place_of(const Server& s) {
    const ServerKind k = s.kind();
    if (k == ServerKind::Local || k == ServerKind::Network)
        return {k, k == ServerKind::Local ? s.drive() : s.host(), s.location(), 0};
    if (has_ftp_settings(k))
        return {k, s.ftp().host, s.location(), s.ftp().port};
    return {k, s.http_host(), s.location(), s.http_port()};
}

// Text, place, URL, URL with scheme (null: not compared).
using UrlCase = std::tuple<const char*, Place, const char*, const char*>;

// What a location reads as, the URLs the server writes for it, and that both
// read back to the same place.
TEST(ServerLocation, EveryFormReadsAndItsUrlsReadBack) {
    using K = ServerKind;
    // clang-format off
    const UrlCase cases[] = {
        {"/srv/media/", {K::Local, "", "/srv/media/", 0}, "/srv/media/", "file:///srv/media/"},
        {"  \"/srv/my%20files/\" ", {K::Local, "", "/srv/my files/", 0}, "/srv/my files/", "file:///srv/my files/"},
        {"/", {K::Local, "", "/", 0}, "/", "file:///"},
        {"C:\\x\\y\\", {K::Local, "C:", "\\x\\y\\", 0}, "C:\\x\\y\\", "file://C:\\x\\y\\"},
        {"file:///C:/data/", {K::Local, "C:", "/data/", 0}, "C:\\data\\", "file://C:\\data\\"},
        {"//host/share/dir/", {K::Network, "host", "/share/dir/", 0}, "\\\\host\\share\\dir\\", "smb://host/share/dir/"},
        {"file://host/share/dir/", {K::Network, "host", "/share/dir/", 0}, "\\\\host\\share\\dir\\", "smb://host/share/dir/"},
        {"\\\\h:4455\\s\\", {K::Network, "h:4455", "\\s\\", 0}, "\\\\h:4455\\s\\", nullptr},
        {"\\\\host", {K::Network, "host", "", 0}, "\\\\host", nullptr},
        {"smb://host", {K::Network, "host", "", 0}, "\\\\host", nullptr},
        {"user:secret@ftp.example.com/pub/", {K::Ftp, "ftp.example.com", "/pub/", 21}, "ftp://user:secret@ftp.example.com/pub/", nullptr},
        {"ftps://user:secret@ftp.example.com/pub/", {K::Ftps, "ftp.example.com", "/pub/", 21}, "ftps://user:secret@ftp.example.com/pub/", nullptr},
        {"user:@ftp.example.com/x/", {K::Ftp, "ftp.example.com", "/x/", 21}, "ftp://ftp.example.com/x/", nullptr},
        {"ftp.example.com:2121/pub/", {K::Ftp, "ftp.example.com", "/pub/", 2121}, "ftp://ftp.example.com:2121/pub/", nullptr},
        {"ftp://u%40x:p%3A%2F@[::1]:2121/p/", {K::Ftp, "::1", "/p/", 2121}, "ftp://u%40x:p%3A%2F@[::1]:2121/p/", nullptr},
        {"sftp://me@example.com/home/me/", {K::Sftp, "example.com", "/home/me/", 22}, "sftp://me@example.com/home/me/", nullptr},
        {"sftp://me:pw@[::1]:2222/d/", {K::Sftp, "::1", "/d/", 2222}, "sftp://me:pw@[::1]:2222/d/", nullptr},
        {"http://example.com/files/", {K::Http, "example.com", "/files/", 80}, "http://example.com/files/", nullptr},
        {"http://example.com:8080/x/", {K::Http, "example.com", "/x/", 8080}, "http://example.com:8080/x/", nullptr},
        {"https://example.com/files/", {K::Https, "example.com", "/files/", 443}, "https://example.com/files/", "https://example.com/files/"},
        {"https://[::1]:8443/p/", {K::Https, "::1", "/p/", 8443}, "https://[::1]:8443/p/", nullptr},
    };
    // clang-format on
    for (const auto& [text, place, url, url_with_scheme] : cases) {
        SCOPED_TRACE(text);
        Server first;
        ASSERT_TRUE(first.from_url(text));
        EXPECT_EQ(place_of(first), place);
        EXPECT_EQ(first.url(), url);
        EXPECT_EQ(first.url_with_scheme(),
                  url_with_scheme ? url_with_scheme : first.url_with_scheme());
        for (const std::string& written : {first.url(), first.url_with_scheme()}) {
            Server second;
            ASSERT_TRUE(second.from_url(written)) << written;
            Place back = place_of(second);
            std::get<2>(back) = std::get<2>(place);  // separators as written
            EXPECT_EQ(back, place) << written;
            EXPECT_EQ(second.url(), first.url()) << written;
        }
    }
}

// What the windows show of a URL: its password masked, and nothing else touched.
TEST(ServerLocation, ShownUrlsMaskTheirPasswordsOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"ftp://me:s3cret@host/pub/", "ftp://me:***@host/pub/"},
        {"ftps://a%40b:p@ss:w@[::1]:2121/", "ftps://a%40b:***@[::1]:2121/"},
        {"ftp://anonymous@host/", "ftp://anonymous@host/"},
        {"host/dir...file@2 and ftp://u:p@h", "host/dir...file@2 and ftp://u:***@h"},
        {"ftp://h/a:b@c", "ftp://h/a:b@c"},
        {"", ""},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(masked_passwords(text), shown) << text;
}

TEST(ServerLocation, AnExistingFolderGetsItsSeparatorAndAFileNameIsSplitOff) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ferrovane-loc";
    std::filesystem::create_directories(folder);
    Server server;
    std::string file_name = "untouched";
    ASSERT_TRUE(server.from_url(folder.string(), &file_name));
    EXPECT_EQ(server.location(), folder.string() + "/");
    EXPECT_EQ(file_name, "");
    std::filesystem::remove(folder);
    ASSERT_TRUE(server.from_url("https://example.com/files/a.zip", &file_name));
    EXPECT_EQ(file_name, "a.zip");
    EXPECT_EQ(place_of(server), Place({ServerKind::Https, "example.com", "/files/", 443}));
}

TEST(ServerLocation, UnreadableTextsFailAndLeaveTheServerAlone) {
    Server server;
    ASSERT_TRUE(server.from_url("/srv/kept/"));
    for (const char* text : {"", "  \"\" ", "ftp://bad host/", "ftp://\"quoted\"/"}) {
        EXPECT_FALSE(server.from_url(text)) << text;
        EXPECT_EQ(place_of(server), Place({ServerKind::Local, "", "/srv/kept/", 0}));
    }
}

TEST(Server, RerootingKeepsTheCatalogAndMovesItsPaths) {
    Server server;
    ASSERT_TRUE(server.from_url("/srv/old/"));
    const SharedPtr<Entry> sub = test::add_folder(server.root(), "sub");
    const SharedPtr<Entry> file = test::add_file(sub, "f.txt");
    ASSERT_TRUE(server.from_url("smb://nas/share/"));
    EXPECT_EQ(server.root()->child(0), sub);
    EXPECT_EQ(server.url(file.get()), "\\\\nas\\share\\sub\\f.txt");
    EXPECT_EQ(server.title(), "nas/share/");
    server.set_ftp(FtpSettings{"ftp.example.com", "", "", true, 2121}, "pub");
    EXPECT_EQ(server.url(file.get()), "ftp://ftp.example.com:2121pub/sub/f.txt");
    EXPECT_EQ(server.source_path(file.get()), "pub/sub/f.txt");
    EXPECT_EQ(server.title(), "ftp.example.com/pub");
}

TEST(Server, ChangeFilterMarksOnlyWhatAnIncludeMaskAccepts) {
    ScanFilter application;
    Server server;
    ASSERT_TRUE(server.from_url("/srv/"));
    server.set_parent_filter(&application);
    const SharedPtr<Entry> readme = test::add_file(server.root(), "README");
    const SharedPtr<Entry> temp = test::add_file(server.root(), "Work.TMP");

    EXPECT_TRUE(server.is_change_ignored(*readme));  // no masks: nothing is marked
    application.set_masks({"*.*"});
    EXPECT_FALSE(server.is_change_ignored(*readme));
    server.filter().set_masks({"-*.tmp", "+*"});
    EXPECT_TRUE(server.is_change_ignored(*temp));
    server.filter().set_masks({"-/srv/*"});
    EXPECT_TRUE(server.is_change_ignored(*readme));
    EXPECT_TRUE(server.filter().remove_mask("-/srv/*"));
    EXPECT_FALSE(server.is_change_ignored(*readme));
}

// A filter that includes everything lets the merge skip folding names and
// paths; it may say so only where no change is ignored, including a name
// without a dot that goes on to the filter above and is excluded there.
TEST(Server, OnlyAFilterThatIgnoresNoChangeMarksEveryChange) {
    struct Case {
        std::vector<std::string> own;
        std::vector<std::string> above;
        bool everything;
    };
    const std::vector<Case> cases = {{{}, {"*.*"}, true},
                                     {{"*.*"}, {}, true},
                                     {{"+*"}, {}, true},
                                     {{"*", "-*.tmp"}, {}, true},
                                     {{"*.txt"}, {"*"}, true},
                                     {{"*.*", "-*.tmp"}, {}, false},
                                     {{"-*.tmp", "*"}, {}, false},
                                     {{"*.txt"}, {}, false},
                                     {{}, {}, false},
                                     {{"*.*"}, {"-readme"}, false},
                                     {{"*.txt"}, {"-readme", "*.*"}, false}};
    for (const Case& c : cases) {
        ScanFilter above;
        above.set_masks(c.above);
        Server server;
        server.set_parent_filter(&above);
        server.filter().set_masks(c.own);
        const std::string label =
            ::testing::PrintToString(c.own) + " above " + ::testing::PrintToString(c.above);
        EXPECT_EQ(server.marks_every_change(), c.everything) << label;
        if (!c.everything)
            continue;
        for (const std::string name : {"readme", "a.tmp", "b.txt", "", "/"})
            EXPECT_FALSE(server.is_change_ignored_folded(name, "/srv/" + name)) << label << name;
    }
}

}  // namespace
}  // namespace tovan
