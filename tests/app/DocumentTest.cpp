#include <gtest/gtest.h>

#include <filesystem>

#include "app/DamagedFiles.h"
#include "app/Document.h"
#include "engine/catalog/ChangeMarks.h"
#include "support/Bytes.h"
#include "support/CatalogText.h"
#include "support/TempFolder.h"
#include "tovan/io/Failure.h"

namespace tovan {
namespace {

using test::Bytes;
using test::read_file;
using test::write_file;

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override { doc.load(damaged); }

    std::string data(const char* name) { return folder.file(name); }
    bool exists(const char* name) { return std::filesystem::exists(data(name)); }

    // "Servers" holding the group "work" with an FTP server whose catalog has a file.
    SharedPtr<Server> add_ftp_server() {
        SharedPtr<TreeEntry> group = TreeEntry::make_group("work");
        SharedPtr<Server> server = make_shared<Server>();
        EXPECT_TRUE(server->from_url("ftp://me:pa55@ftp.example.com/pub/"));
        server->set_catalog_name("CATALOGA");
        server->root()->add_child(Entry::create_file("readme", 12, 1200));
        group->children.push_back(TreeEntry::make_server_node(server, "mirror"));
        doc.servers()->children.push_back(group);
        return server;
    }

    test::TempFolder folder;
    DamagedFiles damaged;
    Document doc{folder.path()};  // loaded from the empty folder
};

TEST_F(DocumentTest, AFreshStartWritesEveryFileAndTheSecondSaveKeepsABackup) {
    doc.store();
    EXPECT_TRUE(exists("downloads.dat"));
    EXPECT_FALSE(exists("prev_servers.dat") || exists("temp"));
    // An empty group: name, flags, no server, no children, duration, kind 2, no task.
    const std::string empty =
        Bytes::header().u8(5).text("Servers").u8(0).u32(0).u8(0).u32(0).u64(0).u8(2).u8(0);
    EXPECT_EQ(read_file(data("servers.dat")), empty);
    EXPECT_EQ(read_file(data("filter.dat")), Bytes::header().u8(2).u32(0).u32(1).text("*.*").str());

    add_ftp_server();
    doc.store();
    EXPECT_EQ(read_file(data("prev_servers.dat")), empty);
}

// Servers of each kind with their settings and catalogs, the filter and a download job.
TEST_F(DocumentTest, EverythingStoredComesBackAfterARestart) {
    const std::string web_url = "https://example.com:8080/files/";
    SharedPtr<Server> ftp = add_ftp_server();
    ftp->set_delay(250);
    ftp->set_connections_limit(0);
    ftp->set_scan_depth(*ftp->root(), 3);
    ChangeMarks::set(*ftp->root()->child(0), EntryState::Modified);
    doc.servers()->children[0]->auto_sync_disabled = true;
    doc.servers()->children.push_back(test::server_node(web_url));
    const SharedPtr<Server> web = doc.servers()->children.back()->server;
    doc.filter().set_masks({"-*.tmp", "+*"});
    DownloadTask task;
    task.server = web;
    task.pending = {{"/files/a", "/home/me/a", 10, 0}};
    task.completed = {{"/files/b", "/home/me/b", 20, 20, "/home/me/b (1)"}};
    task.dropped = {{"/files/d", "/home/me/d", 0, 0}};
    task.total = 35;
    task.destination_path = "/home/me/";
    task.failure = "HTTP/1.1 404 Not Found";
    SharedPtr<TreeEntry> node = TreeEntry::make_group("files");
    node->kind = 0;
    node->download = tovan::make_shared<Downloader>(task, nullptr);
    doc.downloads()->children.push_back(node);
    doc.store();

    doc.load(damaged);  // as after a restart
    const std::vector<SharedPtr<TreeEntry>>& nodes = doc.servers()->children;
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_TRUE(nodes[0]->name == "work" && nodes[0]->auto_sync_disabled);
    const Server& read_ftp = *nodes[0]->children.at(0)->server;
    EXPECT_EQ(std::tuple(read_ftp.url(), read_ftp.catalog_name(), read_ftp.delay(),
                         read_ftp.connections_limit(), read_ftp.scan_depth(*read_ftp.root())),
              std::tuple(ftp->url(), "CATALOGA", 250u, 0u, 3));
    EXPECT_EQ(test::render(*read_ftp.root()), "readme*");
    EXPECT_TRUE(nodes[1]->server->kind() == ServerKind::Https &&
                nodes[1]->server->url() == web_url);
    EXPECT_EQ(doc.filter().masks(), std::vector<std::string>({"-*.tmp", "+*"}));
    EXPECT_FALSE(read_ftp.is_change_ignored(*read_ftp.root()->child(0)));  // linked to the filter

    const DownloadTask read = doc.downloads()->children.at(0)->download->task();
    EXPECT_EQ(std::tie(read.pending, read.completed, read.dropped, read.failure, read.total,
                       read.destination_path),
              std::tie(task.pending, task.completed, task.dropped, task.failure, task.total,
                       task.destination_path));
    EXPECT_TRUE(read.part_tag.size() == 8u && read.server->url() == web_url);
}

TEST_F(DocumentTest, ReadsOlderServerListsAndMovesTheirDownloadRoot) {
    // Version 0 nodes; a version 0 server (no delay, no catalog name) with a
    // version 1 filter (exclude patterns); a version 4 child of kind 4 holding
    // the download tasks; a filter file whose mask count uses the long form.
    Bytes old = Bytes::header().u8(0).text("Old").u8(0).u32(2);
    old.u8(0).text("box").u8(1).u8(0);                         // node
    old.u8(1).text("nas").text("/share/").u8(1);               // server
    old.u32(1).text("/x").u32(4).u32(1).text("*.bak").u32(2);  // its filter
    old.u32(0);
    old.u8(4).text("Tasks").u8(0).u32(0).u8(0).u32(0).u64(0).u8(4).u8(0);
    write_file(data("servers.dat"), old);
    write_file(data("filter.dat"),
               Bytes::header().u8(2).u32(0).u32(0xFFFFFFFE).u32(2).text("a").text("b"));
    doc.load(damaged);
    const Server& server = *doc.servers()->children.at(0)->server;
    EXPECT_EQ(std::tuple(server.url(), server.connections_limit(), server.filter().masks(),
                         server.filter().depths().at("/x"), server.catalog_name().size()),
              std::tuple("\\\\nas\\share\\", 2u, std::vector<std::string>({"-*.bak"}), 4, 8u));
    EXPECT_EQ(doc.downloads()->name, "Tasks");
    EXPECT_EQ(doc.filter().masks(), std::vector<std::string>({"a", "b"}));
}

// A kind this program does not know can't be skipped: the list is refused by name.
TEST_F(DocumentTest, AServerOfALaterKindIsRefusedNamingTheKind) {
    Bytes later = Bytes::header().u8(0).text("Later").u8(0).u32(1);
    later.u8(0).text("box").u8(1).u8(0);
    later.u8(7).text("host").text("/").u8(1);
    write_file(data("servers.dat"), later);
    try {
        doc.load(damaged);
        ADD_FAILURE() << "loaded";
    } catch (const io::Failure& failure) {
        EXPECT_NE(std::string(failure.what()).find("server of an unknown kind 7"),
                  std::string::npos);
        EXPECT_NE(std::string(failure.what()).find(data("servers.dat")), std::string::npos);
    }
    EXPECT_EQ(read_file(data("servers.dat")), later.str());
}

// With neither server list readable nothing can run, and nothing is moved.
TEST_F(DocumentTest, ADamagedServerListFallsBackToTheSaveBeforeAndIsKeptAside) {
    add_ftp_server();
    doc.store();
    doc.store();
    const std::string whole = read_file(data("servers.dat"));
    const std::string cut = whole.substr(0, whole.size() - 7);
    write_file(data("servers.dat"), cut);
    doc.load(damaged);
    EXPECT_EQ(doc.servers()->children.at(0)->name, "work");
    EXPECT_FALSE(exists("servers.dat"));
    EXPECT_EQ(read_file(data("servers.dat.damaged")), cut);
    EXPECT_NE(damaged.warnings().at(0).find(data("servers.dat.damaged")), std::string::npos);

    write_file(data("servers.dat"), cut);
    write_file(data("prev_servers.dat"), cut);
    EXPECT_THROW(doc.load(damaged), io::Failure);
    EXPECT_EQ(read_file(data("servers.dat")), cut);
    EXPECT_EQ(read_file(data("prev_servers.dat")), cut);
}

TEST_F(DocumentTest, ExportAndImportCarryWholeCatalogsUnderNewCatalogNames) {
    add_ftp_server();
    const std::string file = folder.file("export.srv");
    ASSERT_TRUE(doc.export_node(*doc.servers()->children[0], file));
    EXPECT_FALSE(std::filesystem::exists(file + ".partial"));

    const SharedPtr<TreeEntry> imported = doc.import_file(file);
    ASSERT_TRUE(imported);
    const Server& server = *imported->children.at(0)->server;
    EXPECT_EQ(test::render(*server.root()), "readme");
    EXPECT_NE(server.catalog_name(), "CATALOGA");  // the original keeps its file
}

}  // namespace
}  // namespace tovan
