#include <gtest/gtest.h>

#include <filesystem>

#include "app/CatalogFile.h"
#include "app/DamagedFiles.h"
#include "app/Document.h"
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
    std::string data(const char* name) { return folder.file(name); }
    bool exists(const char* name) { return std::filesystem::exists(data(name)); }

    // "Servers" holding the group "work" with an FTP server whose catalog has a file.
    SharedPtr<Server> add_ftp_server(Document& doc) {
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
};

TEST_F(DocumentTest, AFreshStartWritesEveryFileAndTheSecondSaveKeepsABackup) {
    Document doc(folder.path());
    doc.load(damaged);
    EXPECT_EQ(doc.servers()->name, "Servers");
    EXPECT_EQ(doc.downloads()->name, "Tasks");
    EXPECT_EQ(doc.filter().masks(), std::vector<std::string>({"*.*"}));
    doc.store();
    EXPECT_TRUE(exists("servers.dat") && exists("filter.dat") && exists("downloads.dat"));
    EXPECT_FALSE(exists("prev_servers.dat"));
    EXPECT_FALSE(exists("temp"));
    // An empty group: name, flags, no server, no children, duration, kind 2, no task.
    EXPECT_EQ(
        read_file(data("servers.dat")),
        Bytes::header().u8(5).text("Servers").u8(0).u32(0).u8(0).u32(0).u64(0).u8(2).u8(0).str());
    EXPECT_EQ(read_file(data("filter.dat")), Bytes::header().u8(2).u32(0).u32(1).text("*.*").str());

    const std::string first = read_file(data("servers.dat"));
    add_ftp_server(doc);
    doc.store();
    EXPECT_EQ(read_file(data("prev_servers.dat")), first);
    EXPECT_NE(read_file(data("servers.dat")).find("pa55"), std::string::npos);
}

TEST_F(DocumentTest, ServersTheirSettingsAndCatalogsSurviveARestart) {
    {
        Document doc(folder.path());
        doc.load(damaged);
        SharedPtr<Server> server = add_ftp_server(doc);
        server->set_delay(250);
        server->set_connections_limit(0);
        server->set_scan_depth(*server->root(), 3);
        doc.servers()->children[0]->auto_sync_disabled = true;
        doc.filter().set_masks({"-*.tmp", "+*"});
        doc.store();
    }
    Document doc(folder.path());
    doc.load(damaged);
    const SharedPtr<TreeEntry> group = doc.servers()->children.at(0);
    EXPECT_EQ(group->name, "work");
    EXPECT_TRUE(group->auto_sync_disabled);
    const SharedPtr<TreeEntry> node = group->children.at(0);
    EXPECT_EQ(node->kind, TreeEntry::ServerNode);
    const Server& server = *node->server;
    EXPECT_EQ(server.url(), "ftp://me:pa55@ftp.example.com/pub/");
    EXPECT_EQ(server.catalog_name(), "CATALOGA");
    EXPECT_EQ(server.delay(), 250u);
    EXPECT_EQ(server.connections_limit(), 0u);
    EXPECT_EQ(server.scan_depth(*server.root()), 3);
    EXPECT_EQ(test::render(*server.root()), "readme");
    EXPECT_EQ(doc.filter().masks(), std::vector<std::string>({"-*.tmp", "+*"}));
    EXPECT_FALSE(server.is_change_ignored(*server.root()->child(0)));  // linked to the filter
}

TEST_F(DocumentTest, ReadsOlderServerListsAndMovesTheirDownloadRoot) {
    // Version 0 nodes; a version 0 server (no delay, no catalog name) with a
    // version 1 filter (exclude patterns); a version 4 child of kind 4 holding
    // the download tasks; a filter file whose mask count uses the long form.
    write_file(data("servers.dat"), Bytes::header()
                                        .u8(0)
                                        .text("Old")
                                        .u8(0)
                                        .u32(2)
                                        .u8(0)
                                        .text("box")
                                        .u8(1)
                                        .u8(0)
                                        .u8(1)
                                        .text("nas")
                                        .text("/share/")
                                        .u8(1)
                                        .u32(1)
                                        .text("/x")
                                        .u32(4)
                                        .u32(1)
                                        .text("*.bak")
                                        .u32(2)
                                        .u32(0)
                                        .u8(4)
                                        .text("Tasks")
                                        .u8(0)
                                        .u32(0)
                                        .u8(0)
                                        .u32(0)
                                        .u64(0)
                                        .u8(4)
                                        .u8(0));
    write_file(data("filter.dat"),
               Bytes::header().u8(2).u32(0).u32(0xFFFFFFFE).u32(2).text("a").text("b"));
    Document doc(folder.path());
    doc.load(damaged);
    ASSERT_EQ(doc.servers()->children.size(), 1u);
    const Server& server = *doc.servers()->children[0]->server;
    EXPECT_EQ(server.url(), "\\\\nas\\share\\");
    EXPECT_EQ(server.connections_limit(), 2u);
    EXPECT_EQ(server.filter().masks(), std::vector<std::string>({"-*.bak"}));
    EXPECT_EQ(server.filter().depths().at("/x"), 4);
    EXPECT_EQ(server.catalog_name().size(), 8u);
    EXPECT_EQ(doc.downloads()->name, "Tasks");
    EXPECT_EQ(doc.filter().masks(), std::vector<std::string>({"a", "b"}));
}

TEST_F(DocumentTest, DownloadTasksKeepTheirFilesAndServer) {
    Document doc(folder.path());
    doc.load(damaged);
    SharedPtr<DownloadTask> task = make_shared<DownloadTask>();
    task->server = make_shared<Server>();
    ASSERT_TRUE(task->server->from_url("http://example.com/files/"));
    task->pending = {{"/files/a", "/home/me/a", 10, 0}};
    task->completed = {{"/files/b", "/home/me/b", 20, 20, "/home/me/b (1)"},
                       {"/files/c", "/home/me/c", 5, 5, "/home/me/c"}};
    task->dropped = {{"/files/d", "/home/me/d", 0, 0}};
    task->failure = "HTTP/1.1 404 Not Found";
    task->total = 35;
    task->name = "files";
    task->destination_folder = "/home/me";
    task->destination_path = "/home/me/";
    SharedPtr<TreeEntry> node = TreeEntry::make_group("files");
    node->kind = 0;
    node->download = tovan::make_shared<Downloader>(*task, nullptr);
    doc.downloads()->children.push_back(node);
    doc.store();

    Document again(folder.path());
    again.load(damaged);
    const DownloadTask read = again.downloads()->children.at(0)->download->task();
    EXPECT_EQ(read.pending, task->pending);
    EXPECT_TRUE(read.active.empty());
    EXPECT_EQ(read.completed, task->completed);
    EXPECT_EQ(read.dropped, task->dropped);
    EXPECT_EQ(read.failure, task->failure);
    EXPECT_EQ(read.part_tag.size(), 8u);
    EXPECT_EQ(read.total, 35u);
    EXPECT_EQ(read.destination_path, "/home/me/");
    EXPECT_EQ(read.server->url(), "http://example.com/files/");
}

// The save before stands in for a damaged server list, which is kept aside; with
// neither readable nothing can run, and nothing is moved.
TEST_F(DocumentTest, ADamagedServerListFallsBackToTheSaveBeforeAndIsKeptAside) {
    {
        Document doc(folder.path());
        doc.load(damaged);
        add_ftp_server(doc);
        doc.store();
        doc.store();
    }
    const std::string whole = read_file(data("servers.dat"));
    const std::string cut = whole.substr(0, whole.size() - 7);
    write_file(data("servers.dat"), cut);
    Document doc(folder.path());
    doc.load(damaged);
    EXPECT_EQ(doc.servers()->children.at(0)->name, "work");
    EXPECT_FALSE(exists("servers.dat"));
    EXPECT_EQ(read_file(data("servers.dat.damaged")), cut);
    ASSERT_EQ(damaged.warnings().size(), 1u);
    EXPECT_NE(damaged.warnings()[0].find(data("servers.dat.damaged")), std::string::npos);

    write_file(data("servers.dat"), cut);
    write_file(data("prev_servers.dat"), cut);
    EXPECT_THROW(doc.load(damaged), io::Failure);
    EXPECT_EQ(read_file(data("servers.dat")), cut);
    EXPECT_EQ(read_file(data("prev_servers.dat")), cut);
}

TEST_F(DocumentTest, ExportAndImportCarryWholeCatalogsUnderNewCatalogNames) {
    Document doc(folder.path());
    doc.load(damaged);
    add_ftp_server(doc);
    const std::string file = folder.file("export.srv");
    ASSERT_TRUE(doc.export_node(*doc.servers()->children[0], file));
    EXPECT_FALSE(std::filesystem::exists(file + ".partial"));

    const SharedPtr<TreeEntry> imported = doc.import_file(file);
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->name, "work");
    const Server& server = *imported->children.at(0)->server;
    EXPECT_EQ(server.url(), "ftp://me:pa55@ftp.example.com/pub/");
    EXPECT_EQ(test::render(*server.root()), "readme");
    EXPECT_NE(server.catalog_name(), "CATALOGA");  // the original keeps its file

    write_file(file, "not an export");
    EXPECT_FALSE(doc.import_file(file));
    EXPECT_FALSE(doc.import_file(folder.file("missing.srv")));
}

}  // namespace
}  // namespace tovan
