#include <QAbstractItemModelTester>
#include <QApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <ctime>
#include <filesystem>

#include "app/Document.h"
#include "app/Options.h"
#include "app/gui/CommandActions.h"
#include "app/gui/TreeDrag.h"
#include "app/gui/TreeModel.h"
#include "app/gui/TreePane.h"
#include "engine/catalog/ChangeMarks.h"
#include "engine/catalog/Server.h"
#include "gui/support/Modal.h"
#include "gui/support/WindowTest.h"
#include "support/CatalogText.h"
#include "support/ScanRun.h"
#include "support/WaitUntil.h"

namespace tovan {
namespace {

class TreePaneTest : public test::WindowTest {
protected:
    TreePane& tree() { return *window->tree(); }
    TreeModel& model() { return tree().tree_model(); }

    SharedPtr<TreeEntry> add_server(const std::string& name,
                                    std::initializer_list<const char*> files) {
        const SharedPtr<TreeEntry> node = add_local_server(name);
        write(name, files);
        return node;
    }
    void write(const std::string& name, std::initializer_list<const char*> files) {
        for (const char* file : files)
            test::write_file_at(folder.file("places/" + name + "/" + file), "x",
                                std::time(nullptr) - 100);
    }
    // The window showing every folder, its model checking itself (fatally)
    // after every signal, once the node is scanned and every row open.
    std::unique_ptr<QAbstractItemModelTester> open_scanned(const SharedPtr<TreeEntry>& node) {
        options().show_changed_only = false;
        open_window();
        auto tester = std::make_unique<QAbstractItemModelTester>(
            &model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        scan(node);
        tree().expandAll();
        return tester;
    }
    QModelIndex row_of(const SharedPtr<TreeEntry>& node, const char* path) {
        const SharedPtr<Entry> entry = test::entry_at(node->server->root(), path);
        return entry ? model().folder_index(node.get(), *entry, true) : QModelIndex();
    }
    // The labels of the rows below index, as the view shows them.
    QStringList labels(const QModelIndex& index) {
        QStringList texts;
        for (int row = 0; row < model().rowCount(index); ++row)
            texts << model().index(row, 0, index).data().toString();
        return texts;
    }
    QModelIndex root_row() { return model().node_index(application->document()->servers().get()); }
};

// The model checks itself after every signal it sends (fatally), while a real
// scanner adds, changes and removes folders below expanded rows.
TEST_F(TreePaneTest, TheModelStaysConsistentAndKeepsTheSelectionWhileRealScansChangeTheTree) {
    const SharedPtr<TreeEntry> nas = add_server("nas", {"a/x", "b/c/y", "d/z", "f/z"});
    const auto tester = open_scanned(nas);
    select(nas, test::entry_at(nas->server->root(), "b/c"));
    const QModelIndex server = model().node_index(nas.get());
    EXPECT_EQ(labels(server), (QStringList{"a", "b", "d", "f"}));
    EXPECT_EQ(row_of(nas, "a").data(Qt::ForegroundRole).value<QColor>(), QColor(220, 0, 0));

    select(nas, test::entry_at(nas->server->root(), "d"));
    std::filesystem::remove_all(folder.file("places/nas/b"));
    std::filesystem::remove_all(folder.file("places/nas/f"));
    write("nas", {"a/new/z", "c/w", "e/v"});
    scan(nas);
    EXPECT_EQ(labels(server), (QStringList{"a", "b", "c", "d", "e", "f"}));
    EXPECT_EQ(row_of(nas, "b").data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 220));
    EXPECT_EQ(tree().current_state().entry, test::entry_at(nas->server->root(), "d"));
    EXPECT_TRUE(tree().isExpanded(server));

    // Unmarking drops what was deleted; the rows go, the selection stays.
    select(nas);
    window->route(Command::Unmark);
    EXPECT_EQ(labels(server), (QStringList{"a", "c", "d", "e"}));
    EXPECT_EQ(tree().selected_node(), nas);
}

// More changed folders than a tick signals row by row arrive as one layout
// change: the expanded rows and the selection stay.
TEST_F(TreePaneTest, ManyChangedFoldersInOneTickKeepExpansionAndSelection) {
    const SharedPtr<TreeEntry> nas = add_local_server("nas");
    const int folders = static_cast<int>(TreeModel::MaxRowSignals) + 8;
    for (int index = 0; index < folders; ++index)
        write("nas", {("f" + std::to_string(index) + "/old/x").c_str()});
    const auto tester = open_scanned(nas);
    const SharedPtr<Entry> kept = test::entry_at(nas->server->root(), "f7/old");
    select(nas, kept);
    for (int index = 0; index < folders; ++index) {
        const std::string name = "f" + std::to_string(index);
        write("nas", {(name + "/new/y").c_str()});
        if (index != 7)
            std::filesystem::remove_all(folder.file("places/nas/" + name + "/old"));
    }
    window->scheduler().start_scanning(nas, {}, false, false);
    // Everything the scan found reaches the tree in one tick.
    ASSERT_TRUE(test::wait_until([&] { return nas->scanner->is_idle(); }));
    scan(nas);
    const QModelIndex server = model().node_index(nas.get());
    EXPECT_EQ(labels(model().index(0, 0, server)), (QStringList{"new", "old"}));
    EXPECT_EQ(tree().current_state().entry, kept);
    EXPECT_EQ(tree().currentIndex(), row_of(nas, "f7/old"));
    EXPECT_TRUE(tree().isExpanded(model().index(folders - 1, 0, server)));
}

TEST_F(TreePaneTest, ChangedOnlyHidesUnmarkedFoldersAndOnlineOnlyHidesOfflineServers) {
    const SharedPtr<TreeEntry> nas = add_server("nas", {"a/x", "b/y"});
    const SharedPtr<TreeEntry> gone = add_local_server("gone");
    std::filesystem::remove_all(folder.file("places/gone"));
    open_window();
    scan(nas);
    scan(gone);
    const QModelIndex server = model().node_index(nas.get());
    ASSERT_TRUE(options().show_changed_only);
    select(nas, test::entry_at(nas->server->root(), "a"));
    window->route(Command::Unmark);
    EXPECT_EQ(labels(server), QStringList{"b"});

    EXPECT_EQ(labels(root_row()), (QStringList{"nas", "gone"}));
    window->route(Command::ShowOnlineOnly);
    EXPECT_EQ(labels(root_row()), QStringList{"nas"});
    EXPECT_EQ(root_row().data().toString(), "Servers(1/2)");
}

TEST_F(TreePaneTest, NextChangeWrapsFromTheTopAndStopsWhenNothingIsMarked) {
    const SharedPtr<TreeEntry> nas = add_server("nas", {"a/x", "b/y"});
    open_scanned(nas);
    const SharedPtr<Entry> a = test::entry_at(nas->server->root(), "a");
    const SharedPtr<Entry> b = test::entry_at(nas->server->root(), "b");
    ChangeMarks::set(*b, EntryState::Unchanged);
    select(nas, b);
    show_active();
    QTest::keyClick(window.get(), Qt::Key_F3);
    EXPECT_EQ(tree().current_state().entry, a);

    select(nas);
    window->route(Command::Unmark);
    window->update_command_states();
    EXPECT_FALSE(window->actions()[Command::NextChange]->isEnabled());
    EXPECT_FALSE(tree().go_to_next_change());
    EXPECT_EQ(tree().selected_node(), nas);
}

TEST_F(TreePaneTest, TheRootGroupStaysWhileRemovingAServerAsksFirst) {
    const SharedPtr<TreeEntry> nas = add_local_server("nas");
    open_window();
    const QModelIndex root = root_row();
    tree().collapse(root);
    EXPECT_TRUE(tree().isExpanded(root));
    select(application->document()->servers());
    EXPECT_FALSE(tree().can_run(Command::Remove));
    window->route(Command::Remove);
    EXPECT_EQ(root_row().data().toString(), "Servers(0/1)");
    window->route(Command::ShowScanDepth);
    EXPECT_EQ(model().node_index(nas.get()).data().toString(), "[inf]nas");

    // Cancel keeps the server, OK takes it out of its group.
    select(nas);
    for (const QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Ok}) {
        test::on_next_modal<QMessageBox>(
            [answer](QMessageBox& box) { box.button(answer)->click(); });
        window->route(Command::Remove);
        EXPECT_EQ(labels(root_row()),
                  answer == QMessageBox::Ok ? QStringList() : QStringList{"[inf]nas"});
    }
    EXPECT_TRUE(application->document()->servers()->children.empty());
}

// A drop names a node by this process's id and its address; anything else, and
// a group dropped into itself or below itself, is refused.
TEST_F(TreePaneTest, DropsFromElsewhereOfRemovedNodesAndOfGroupsIntoThemselvesAreRefused) {
    const SharedPtr<TreeEntry> root = application->document()->servers();
    const SharedPtr<TreeEntry> outer = TreeEntry::make_group("outer");
    const SharedPtr<TreeEntry> inner = TreeEntry::make_group("inner");
    root->children.push_back(outer);
    outer->children.push_back(inner);
    const SharedPtr<TreeEntry> nas = add_local_server("nas");
    open_window();
    tree().expandAll();
    const auto drop = [&](const SharedPtr<TreeEntry>& node, const SharedPtr<TreeEntry>& onto) {
        const std::unique_ptr<QMimeData> data(model().mimeData({model().node_index(node.get())}));
        return model().dropMimeData(data.get(), Qt::MoveAction, -1, 0,
                                    model().node_index(onto.get()));
    };
    QMimeData foreign;
    foreign.setData(TreeDrag::NodeFormat, QString("%1:%2")
                                              .arg(QCoreApplication::applicationPid() + 1)
                                              .arg(reinterpret_cast<quintptr>(nas.get()), 0, 16)
                                              .toLatin1());
    EXPECT_FALSE(
        model().dropMimeData(&foreign, Qt::MoveAction, -1, 0, model().node_index(outer.get())));
    const std::unique_ptr<QMimeData> stale(model().mimeData({model().node_index(nas.get())}));
    const SharedPtr<TreeEntry> removed = nas;
    std::erase(root->children, nas);
    tree().rebuild();
    EXPECT_FALSE(
        model().dropMimeData(stale.get(), Qt::MoveAction, -1, 0, model().node_index(outer.get())));
    root->children.push_back(removed);
    tree().rebuild();

    EXPECT_FALSE(drop(outer, outer));
    EXPECT_FALSE(drop(outer, inner));
    EXPECT_FALSE(drop(inner, outer));

    EXPECT_TRUE(drop(nas, inner));
    EXPECT_EQ(inner->children, std::vector<SharedPtr<TreeEntry>>{nas});
    EXPECT_EQ(tree().selected_node(), nas);
    EXPECT_TRUE(drop(inner, root));
    EXPECT_EQ(root->children.back(), inner);
}

TEST_F(TreePaneTest, ADragCarriesTheUrlWithoutThePassword) {
    const SharedPtr<TreeEntry> ftp = test::server_node("ftp://me:secret@127.0.0.1:2121/pub/");
    application->document()->servers()->children.push_back(ftp);
    open_window();
    const std::unique_ptr<QMimeData> data(model().mimeData({model().node_index(ftp.get())}));
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl("ftp://me@127.0.0.1:2121/pub/")});
    EXPECT_FALSE(data->text().contains("secret"));
    EXPECT_FALSE(model().node_index(ftp.get()).data().toString().contains("secret"));
}

// A right click selects the row and opens the menu of its kind; the scan depth
// submenu shows the setting checked.
TEST_F(TreePaneTest, TheContextMenuOfAFolderChecksItsScanDepth) {
    const SharedPtr<TreeEntry> nas = add_server("nas", {"a/x"});
    open_scanned(nas);
    window->show();
    select(nas);
    const QModelIndex a = row_of(nas, "a");
    QApplication::processEvents();
    nas->server->set_scan_depth(*test::entry_at(nas->server->root(), "a"), 2);
    QString menu_name;
    QStringList depths;
    test::on_context_menu(tree(), a, [&](QMenu& menu) {
        menu_name = menu.objectName();
        for (QAction* each : test::child<QMenu>(menu, "depthMenu").actions())
            if (each->isChecked())
                depths << each->text();
    });
    EXPECT_EQ(menu_name, "folderMenu");
    EXPECT_EQ(depths, QStringList{"2"});
    EXPECT_EQ(tree().current_state().entry, test::entry_at(nas->server->root(), "a"));
}

}  // namespace
}  // namespace tovan
