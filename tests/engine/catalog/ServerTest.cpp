#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/catalog/ChangeMarks.h"
#include "engine/catalog/Server.h"
#include "engine/smb/SmbCredentials.h"
#include "engine/tree/TreeEntry.h"

namespace tovan {
namespace {

struct Place {
    ServerKind kind;
    std::string drive_or_host;
    std::string location;
};

Place place_of(const Server& server) {
    switch (server.kind()) {
        case ServerKind::Local:
            return {server.kind(), server.drive(), server.location()};
        case ServerKind::Network:
            return {server.kind(), server.host(), server.location()};
        case ServerKind::Ftp:
        case ServerKind::Ftps:
            return {server.kind(), server.ftp().host, server.location()};
        case ServerKind::Http:
        case ServerKind::Https:
            return {server.kind(), server.http_host(), server.location()};
    }
    return {};
}

void expect_place(const Server& server, ServerKind kind, const std::string& drive_or_host,
                  const std::string& location) {
    const Place place = place_of(server);
    EXPECT_EQ(place.kind, kind);
    EXPECT_EQ(place.drive_or_host, drive_or_host);
    EXPECT_EQ(place.location, location);
}

TEST(ServerLocation, ReadsLocalFoldersInEveryForm) {
    struct Case {
        const char* text;
        const char* drive;
        const char* location;
        const char* url;
        const char* url_with_scheme;
    } cases[] = {
        {"/srv/media/", "", "/srv/media/", "/srv/media/", "file:///srv/media/"},
        {"file:///srv/media/", "", "/srv/media/", "/srv/media/", "file:///srv/media/"},
        {"  \"/srv/my%20files/\" ", "", "/srv/my files/", "/srv/my files/",
         "file:///srv/my files/"},
        {"/", "", "/", "/", "file:///"},
        {"C:\\data\\", "C:", "\\data\\", "C:\\data\\", "file://C:\\data\\"},
        {"file:///C:/data/", "C:", "/data/", "C:\\data\\", "file://C:\\data\\"},
        {"file://C:\\data\\", "C:", "\\data\\", "C:\\data\\", "file://C:\\data\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Server server;
        ASSERT_TRUE(server.from_url(c.text));
        expect_place(server, ServerKind::Local, c.drive, c.location);
        EXPECT_EQ(server.url(), c.url);
        EXPECT_EQ(server.url_with_scheme(), c.url_with_scheme);
    }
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

    ASSERT_TRUE(server.from_url("/srv/media/movie.avi", &file_name));
    EXPECT_EQ(server.location(), "/srv/media/");
    EXPECT_EQ(file_name, "movie.avi");
    ASSERT_TRUE(server.from_url("http://example.com/files/a.zip", &file_name));
    EXPECT_EQ(file_name, "a.zip");
    expect_place(server, ServerKind::Http, "example.com", "/files/");
}

TEST(ServerLocation, ReadsNetworkPathsInEveryForm) {
    for (const char* text : {"\\\\host\\share\\dir\\", "//host/share/dir/", "smb://host/share/dir/",
                             "file://host/share/dir/"}) {
        SCOPED_TRACE(text);
        Server server;
        ASSERT_TRUE(server.from_url(text));
        EXPECT_EQ(server.kind(), ServerKind::Network);
        EXPECT_EQ(server.host(), "host");
        EXPECT_EQ(server.url(), "\\\\host\\share\\dir\\");
        EXPECT_EQ(server.url_with_scheme(), "smb://host/share/dir/");
    }
    // A login in the location is kept for the host, not in the server.
    Server with_login;
    ASSERT_TRUE(with_login.from_url("smb://WORK;me:pa55@nas.local/share/dir/"));
    EXPECT_EQ(with_login.host(), "nas.local");
    EXPECT_EQ(with_login.url(), "\\\\nas.local\\share\\dir\\");
    EXPECT_EQ(SmbCredentials::find("NAS.local"), SmbCredentials::Login({"WORK", "me", "pa55"}));

    Server bare;
    ASSERT_TRUE(bare.from_url("\\\\host"));
    expect_place(bare, ServerKind::Network, "host", "");
    EXPECT_EQ(bare.root()->name(), "");
    EXPECT_EQ(bare.url(), "\\\\host");
    ASSERT_TRUE(bare.from_url("smb://host"));
    expect_place(bare, ServerKind::Network, "host", "");
}

TEST(ServerLocation, ReadsFtpLocations) {
    Server server;
    ASSERT_TRUE(server.from_url("user:secret@ftp.example.com/pub/"));
    expect_place(server, ServerKind::Ftp, "ftp.example.com", "/pub/");
    EXPECT_EQ(server.ftp().login, "user");
    EXPECT_EQ(server.ftp().password, "secret");
    EXPECT_TRUE(server.ftp().passive);
    EXPECT_EQ(server.url(), "ftp://user:secret@ftp.example.com/pub/");
    EXPECT_EQ(server.title(), "ftp.example.com/pub/");

    ASSERT_TRUE(server.from_url("ftps://user:secret@ftp.example.com/pub/"));
    expect_place(server, ServerKind::Ftps, "ftp.example.com", "/pub/");
    EXPECT_EQ(server.url(), "ftps://user:secret@ftp.example.com/pub/");

    ASSERT_TRUE(server.from_url("ftp://ftp.example.com"));
    expect_place(server, ServerKind::Ftp, "ftp.example.com", "/");
    EXPECT_EQ(server.ftp().login, "");

    ASSERT_TRUE(server.from_url("user:@ftp.example.com/x/"));
    EXPECT_EQ(server.url(), "ftp://ftp.example.com/x/");

    ASSERT_TRUE(server.from_url("ftp.example.com:2121/pub/"));
    EXPECT_EQ(server.ftp().host, "ftp.example.com");
    EXPECT_EQ(server.ftp().port, 2121u);
    ASSERT_TRUE(server.from_url("ftp://ftp.example.com/pub/"));
    EXPECT_EQ(server.ftp().port, 21u);
}

TEST(ServerLocation, HttpKeepsPort80AndWritesNoPort) {
    Server server;
    ASSERT_TRUE(server.from_url("http://example.com/files/"));
    expect_place(server, ServerKind::Http, "example.com", "/files/");
    EXPECT_EQ(server.http_port(), 80u);
    EXPECT_EQ(server.url(), "http://example.com/files/");
    server.set_http("example.com", 8080, "/x/");
    EXPECT_EQ(server.url(), "http://example.com:8080/x/");
    // A URL that names a port is read with it, so a written URL reads back.
    ASSERT_TRUE(server.from_url("http://example.com:8080/x/"));
    EXPECT_EQ(server.http_port(), 8080u);
    EXPECT_EQ(server.http_host(), "example.com");
    EXPECT_FALSE(server.from_url("http://example.com:80a/x/"));
}

TEST(ServerLocation, HttpsIsAKindOfItsOwnOnPort443) {
    Server server;
    std::string file_name;
    ASSERT_TRUE(server.from_url("https://example.com/files/a.zip", &file_name));
    expect_place(server, ServerKind::Https, "example.com", "/files/");
    EXPECT_EQ(file_name, "a.zip");
    EXPECT_EQ(server.http_port(), 443u);
    EXPECT_EQ(server.url(), "https://example.com/files/");
    EXPECT_EQ(server.url_with_scheme(), "https://example.com/files/");
    EXPECT_EQ(server.source_path(), "/files/");
    EXPECT_EQ(server.title(), "example.com/files/");
    ASSERT_TRUE(server.from_url("https://example.com:8443/x/"));
    EXPECT_EQ(server.url(), "https://example.com:8443/x/");
    ASSERT_TRUE(server.from_url("http://example.com/x/"));
    EXPECT_EQ(server.kind(), ServerKind::Http);
    EXPECT_EQ(server.http_port(), 80u);
}

TEST(ServerLocation, UnreadableTextsFailAndLeaveTheServerAlone) {
    Server server;
    ASSERT_TRUE(server.from_url("/srv/kept/"));
    for (const char* text : {"", "x", "  \"\" ", "C:", "ftp://bad host/", "http://a,b/", "a;b/x/",
                             "ftp://\"quoted\"/"}) {
        EXPECT_FALSE(server.from_url(text)) << text;
        expect_place(server, ServerKind::Local, "", "/srv/kept/");
    }
}

TEST(ServerLocation, EveryUrlWrittenReadsBackToTheSamePlace) {
    for (const char* text :
         {"/srv/a b/", "C:\\x\\y\\", "\\\\h\\s\\d\\", "\\\\h", "\\\\h:4455\\s\\",
          "u:p@h.example/p/q/", "h.example/", "ftp://u%40x:p%3A%2F@[::1]:2121/p/",
          "http://h.example/p/", "http://h.example:8080/p/", "https://h.example/p/",
          "https://[::1]:8443/p/"}) {
        SCOPED_TRACE(text);
        Server first;
        ASSERT_TRUE(first.from_url(text));
        for (const std::string& written : {first.url(), first.url_with_scheme()}) {
            Server second;
            ASSERT_TRUE(second.from_url(written)) << written;
            const Place a = place_of(first);
            const Place b = place_of(second);
            EXPECT_EQ(a.kind, b.kind) << written;
            EXPECT_EQ(a.drive_or_host, b.drive_or_host) << written;
            EXPECT_EQ(first.http_port(), second.http_port()) << written;
            EXPECT_EQ(first.ftp(), second.ftp()) << written;
            EXPECT_EQ(second.url(), first.url()) << written;
        }
    }
}

TEST(Server, RerootingKeepsTheCatalogAndMovesItsPaths) {
    Server server;
    ASSERT_TRUE(server.from_url("/srv/old/"));
    SharedPtr<Entry> sub = Entry::create_folder("sub");
    sub->set_path(server.root()->path_for_children());
    server.root()->add_child(sub);
    SharedPtr<Entry> file = Entry::create_file("f.txt", 1, 1);
    sub->add_child(file);
    ASSERT_TRUE(server.from_url("smb://nas/share/"));
    EXPECT_EQ(server.root()->child(0), sub);
    EXPECT_EQ(server.url(file.get()), "\\\\nas\\share\\sub\\f.txt");
    EXPECT_EQ(server.url_with_scheme(file.get()), "smb://nas/share/sub/f.txt");
    EXPECT_EQ(server.title(), "nas/share/");
    server.set_ftp(FtpSettings{"ftp.example.com", "", "", true, 2121}, "pub");
    EXPECT_EQ(server.url(file.get()), "ftp://ftp.example.com:2121pub/sub/f.txt");
    EXPECT_EQ(server.source_path(file.get()), "pub/sub/f.txt");
    EXPECT_EQ(server.title(), "ftp.example.com/pub");
}

TEST(Server, EffectiveDepthCountsDownFromTheNearestOverride) {
    Server server;
    ASSERT_TRUE(server.from_url("/srv/"));
    SharedPtr<Entry> level[5];
    level[0] = server.root();
    for (int i = 1; i < 5; ++i) {
        level[i] = Entry::create_folder("d" + std::to_string(i));
        level[i]->set_path(level[i - 1]->path_for_children());
        level[i - 1]->add_child(level[i]);
    }
    EXPECT_EQ(server.effective_scan_depth(*level[4]), Server::FullScan);
    server.set_scan_depth(*level[1], 2);
    EXPECT_EQ(server.effective_scan_depth(*level[1]), 2);
    EXPECT_EQ(server.effective_scan_depth(*level[2]), 1);
    EXPECT_EQ(server.effective_scan_depth(*level[4]), 0);
    EXPECT_EQ(server.effective_scan_depth(*level[0]), Server::FullScan);
    server.set_scan_depth(*level[2], Server::FullScan);
    EXPECT_EQ(server.effective_scan_depth(*level[4]), Server::FullScan);
    server.set_scan_depth(*level[2], Server::DefaultDepth);
    EXPECT_EQ(server.scan_depth(*level[2]), Server::DefaultDepth);
    EXPECT_EQ(server.effective_scan_depth(*level[3]), 0);

    level[2]->set_last_listing_ms(10);
    level[3]->set_last_listing_ms(100);
    level[1]->set_last_listing_ms(1);
    EXPECT_EQ(server.recursive_last_scan_time(*level[1]), 11);  // level 3 is not scanned
}

TEST(Server, ChangeFilterMarksOnlyWhatAnIncludeMaskAccepts) {
    ScanFilter application;
    Server server;
    ASSERT_TRUE(server.from_url("/srv/"));
    server.set_parent_filter(&application);
    SharedPtr<Entry> readme = Entry::create_file("README", 1, 1);
    SharedPtr<Entry> temp = Entry::create_file("Work.TMP", 1, 1);
    server.root()->add_child(readme);
    server.root()->add_child(temp);

    EXPECT_TRUE(server.is_change_ignored(*readme));  // no masks: nothing is marked
    application.set_masks({"*.*"});
    EXPECT_FALSE(server.is_change_ignored(*readme));
    EXPECT_FALSE(server.is_change_ignored(*temp));
    server.filter().set_masks({"-*.tmp", "+*"});
    EXPECT_TRUE(server.is_change_ignored(*temp));
    EXPECT_FALSE(server.is_change_ignored(*readme));
    server.filter().set_masks({"-/srv/*"});
    EXPECT_TRUE(server.is_change_ignored(*readme));
    EXPECT_TRUE(server.filter().remove_mask("-/srv/*"));
    EXPECT_FALSE(server.filter().remove_mask("-/srv/*"));
    EXPECT_FALSE(server.is_change_ignored(*readme));
}

TEST(Server, ActivityLogStaysSmall) {
    Server server;
    server.log_text("x");
    EXPECT_EQ(server.log_contents(), "");
    server.log_text("connecting...");
    const std::string first = server.log_contents();
    ASSERT_EQ(first.size(), 8u + 2u + 13u + 4u);
    EXPECT_EQ(first.substr(8), "\r\nconnecting...\r\n\r\n");
    server.log_text("220 ready\r\n");
    EXPECT_EQ(server.log_contents().substr(first.size() + 8), "\r\n220 ready\r\n\r\n");
    for (int i = 0; i < 1000; ++i) {
        server.log_text("a longer line of text " + std::to_string(i));
        EXPECT_LE(server.log_contents().size(), 4096u + 40u);
    }
}

TEST(Server, CatalogNamesAreEightLettersAndDoNotRepeat) {
    std::set<std::string> names;
    for (int i = 0; i < 1000; ++i) {
        Server server;
        ASSERT_EQ(server.catalog_name().size(), 8u);
        for (char letter : server.catalog_name()) {
            EXPECT_GE(letter, 'A');
            EXPECT_LE(letter, 'T');
        }
        names.insert(server.catalog_name());
    }
    EXPECT_EQ(names.size(), 1000u);
}

TEST(TreeEntry, AggregatesCountAndSumOverNestedGroups) {
    SharedPtr<TreeEntry> top = TreeEntry::make_group("top");
    SharedPtr<TreeEntry> inner = TreeEntry::make_group("inner");
    top->children.push_back(inner);
    auto server_at = [](const char* where) {
        SharedPtr<Server> server = tovan::make_shared<Server>();
        EXPECT_TRUE(server->from_url(where));
        return server;
    };
    SharedPtr<TreeEntry> a = TreeEntry::make_server_node(server_at("/a/"));
    SharedPtr<TreeEntry> b = TreeEntry::make_server_node(server_at("/b/"), "Bee");
    SharedPtr<TreeEntry> empty = TreeEntry::make_server_node(SharedPtr<Server>());
    top->children.push_back(a);
    inner->children.push_back(b);
    inner->children.push_back(empty);
    a->online = true;
    b->server->root()->add_child(Entry::create_file("f", 7, 1));
    ChangeMarks::set(*b->server->root()->child(0), EntryState::New);

    EXPECT_EQ(top->server_count(), 2u);
    EXPECT_EQ(top->group_count(), 1u);
    EXPECT_EQ(top->online_count(), 1u);
    EXPECT_TRUE(top->has_changes(false));
    EXPECT_FALSE(top->has_changes(true));
    CatalogStats stats;
    top->statistics(stats);
    EXPECT_EQ(stats.files, 1u);
    EXPECT_EQ(stats.current_size, 7u);
    EXPECT_EQ(a->label(), "/a/");
    EXPECT_EQ(b->label(), "Bee");
    EXPECT_EQ(empty->label(), "unknown");
}

}  // namespace
}  // namespace tovan
