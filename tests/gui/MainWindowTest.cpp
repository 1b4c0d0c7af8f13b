#include <QAbstractButton>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <chrono>
#include <filesystem>

#include "app/Document.h"
#include "app/Options.h"
#include "app/gui/CommandActions.h"
#include "app/gui/TrayIcon.h"
#include "app/gui/TreePane.h"
#include "engine/catalog/Server.h"
#include "engine/connection/Connection.h"
#include "engine/scan/Scanner.h"
#include "gui/support/Modal.h"
#include "gui/support/OpenedUrls.h"
#include "gui/support/WindowTest.h"
#include "support/Gate.h"
#include "support/WaitUntil.h"

namespace tovan {
namespace {

using test::WindowTest;

class MainWindowTest : public WindowTest {
protected:
    // The scanners' threads wait at the gate, which must outlive them.
    ~MainWindowTest() override {
        gate.open();
        window.reset();
    }

    QAction* action(Command command) { return window->actions()[command]; }
    bool enabled(Command command) {
        window->update_command_states();
        return action(command)->isEnabled();
    }
    // Scanners of the window that wait at the gate instead of connecting.
    void hold_scanners() {
        window->scheduler().set_scanner_setup([this](Scanner& scanner) {
            scanner.set_connector([this]() -> SharedPtr<Connection> {
                gate.wait();
                return {};
            });
        });
    }

    test::Gate gate;
};

TEST_F(MainWindowTest, TheFrameShowsTitleToolbarLegendAndEveryCommandInItsMenus) {
    MainWindow& frame = open_window();
    EXPECT_EQ(frame.windowTitle(), "Ferrovane 2.2");

    const auto* bar = frame.findChild<QToolBar*>("toolbar");
    QStringList buttons;
    for (QAction* each : bar->actions()) {
        buttons << (each->isSeparator() ? "|" : each->iconText());
        auto* tool = qobject_cast<QToolButton*>(bar->widgetForAction(each));
        if (tool != nullptr && tool->menu() != nullptr)
            buttons.back() += "v";
    }
    EXPECT_EQ(buttons.join(' '),
              "Backv Forwardv Up | Newv | Syncv Stop | Online Changes | Next Unmark Options");

    for (const auto& [text, colour] : {std::pair{"New", QColor(0, 150, 0)},
                                       {"Modified", QColor(220, 0, 0)},
                                       {"Deleted", QColor(0, 0, 220)}}) {
        const auto* label = frame.findChild<QLabel*>(QString("legend") + text);
        ASSERT_NE(label, nullptr) << text;
        EXPECT_EQ(label->palette().color(QPalette::WindowText), colour) << text;
    }

    QSet<QAction*> in_menus;
    for (const QMenu* menu : frame.menuBar()->findChildren<QMenu*>())
        for (QAction* each : menu->actions()) in_menus.insert(each);
    for (const auto& [command, each] : frame.actions().all()) {
        EXPECT_TRUE(in_menus.contains(each) || command == Command::New)
            << each->text().toStdString();
        // Ctrl+Q is the desktop's Quit and nothing else.
        EXPECT_TRUE(command == Command::Quit ||
                    !each->shortcuts().contains(QKeySequence(QKeySequence::Quit)))
            << each->text().toStdString();
    }
    EXPECT_TRUE(action(Command::Quit)->shortcuts().contains(QKeySequence(QKeySequence::Quit)));
}

// Back and Forward follow the history, Up the selection's parent, Stop a scan
// that runs; a selection after going back empties Forward.
TEST_F(MainWindowTest, BackForwardUpAndStopAreEnabledExactlyWhenTheyCanRun) {
    const SharedPtr<TreeEntry> first = add_local_server("first");
    const SharedPtr<TreeEntry> second = add_local_server("second");
    const SharedPtr<TreeEntry> third = add_local_server("third");
    open_window();
    hold_scanners();
    EXPECT_FALSE(enabled(Command::Back) || enabled(Command::Forward) || enabled(Command::Up));

    select(first);
    select(second);
    select(third);
    EXPECT_TRUE(enabled(Command::Back) && enabled(Command::Up));
    EXPECT_FALSE(enabled(Command::Forward) || enabled(Command::Stop));

    for (const SharedPtr<TreeEntry>& expected :
         {second, first, application->document()->servers()}) {
        window->route(Command::Back);
        EXPECT_EQ(window->tree()->selected_node(), expected);
    }
    EXPECT_FALSE(enabled(Command::Back) || enabled(Command::Up));
    EXPECT_EQ(window->history().forward_titles().size(), 3U);
    window->route(Command::Forward);
    EXPECT_EQ(window->tree()->selected_node(), first);
    select(second);
    EXPECT_FALSE(enabled(Command::Forward));

    // A removed server's state is passed over.
    std::erase(application->document()->servers()->children, first);
    window->tree()->rebuild();
    window->route(Command::Back);
    EXPECT_EQ(window->tree()->selected_node(), application->document()->servers());

    window->route(Command::Synchronize);
    EXPECT_TRUE(enabled(Command::Stop));
    gate.wait_for_a_thread();
    window->route(Command::Stop);
    EXPECT_FALSE(enabled(Command::Stop));
}

// The window's timer runs the schedule on the window's clock (the periods'
// rules are the scheduler's own tests); Synchronize All by hand scans a node
// left out of automatic synchronization.
TEST_F(MainWindowTest, TheTickRunsTheScheduleAndSynchronizeAllTakesNodesLeftOut) {
    application->options().synchronize_enabled = false;
    const SharedPtr<TreeEntry> left_out = add_local_server("left out");
    left_out->auto_sync_disabled = true;
    open_window();
    hold_scanners();
    now = Start + 600;
    window->tick();
    EXPECT_EQ(window->scheduler().last_status_time(), Start + 600);
    EXPECT_FALSE(left_out->scanner);
    window->route(Command::SynchronizeAll);
    EXPECT_TRUE(left_out->scanner);
}

// The tray's Rescan items name nodes by address: one whose node was removed
// while the menu was open finds nothing and starts nothing.
TEST_F(MainWindowTest, ATrayRescanItemOfANodeRemovedMeanwhileDoesNothing) {
    const SharedPtr<TreeEntry> kept = add_local_server("kept");
    const SharedPtr<TreeEntry> gone = add_local_server("gone");
    open_window();
    hold_scanners();
    QMenu* rescan = window->tray()->rescan_menu();
    emit rescan->aboutToShow();
    const QList<QAction*> items = rescan->actions();
    ASSERT_EQ(items[1]->text(), "gone");
    application->document()->servers()->children.pop_back();
    items[1]->trigger();
    items[0]->trigger();
    EXPECT_TRUE(kept->scanner && !gone->scanner);
}

// A server's URL opens with the desktop's application for it; on screen its
// password shows masked, and only Copy URL takes it whole.
TEST_F(MainWindowTest, OpenHandsTheUrlToTheDesktopAndOnlyCopyUrlShowsThePassword) {
    const SharedPtr<TreeEntry> local = add_local_server("local");
    auto ftp = make_shared<Server>();
    ASSERT_TRUE(ftp->from_url("ftp://me:s3cret@ftp.example.org/pub/"));
    const SharedPtr<TreeEntry> remote = TreeEntry::make_server_node(ftp);
    application->document()->servers()->children.push_back(remote);
    open_window();

    QList<QUrl> urls;
    {
        const test::OpenedUrls opened({"file", "ftp"});
        select(local);
        window->route(Command::Open);
        select(remote);
        window->route(Command::Open);
        urls = opened.urls;
    }
    EXPECT_EQ(urls, QList<QUrl>({QUrl::fromLocalFile(QString::fromStdString(local->server->url())),
                                 QUrl("ftp://me:s3cret@ftp.example.org/pub/")}));

    const QString shown = window->findChild<QLabel*>("message")->text() +
                          window->tree()->currentIndex().data().toString();
    EXPECT_TRUE(shown.contains("***") && !shown.contains("s3cret")) << shown.toStdString();
    window->route(Command::CopyUrl);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ftp://me:s3cret@ftp.example.org/pub/");
}

// The tree's New commands go through the server dialogs; "/" is a folder like
// any other.
TEST_F(MainWindowTest, NewLocalFolderTakesTheRootFolderThroughItsDialog) {
    open_window();
    select(application->document()->servers());
    test::when_shown("serverPathDialog", [](QWidget& dialog) {
        QTest::keyClicks(&test::child<QLineEdit>(dialog, "path"), "/");
        QTest::keyClick(&test::child<QLineEdit>(dialog, "path"), Qt::Key_Return);
    });
    window->route(Command::NewLocalFolder);
    ASSERT_EQ(application->document()->servers()->children.size(), 1u);
    EXPECT_EQ(application->document()->servers()->children[0]->server->url(), "/");
}

// Where the desktop has no tray, close and minimize do what they always do:
// a window hidden to a tray that is not there could never come back.
TEST_F(MainWindowTest, WithoutATrayCloseEndsAndSavesAndMinimizeOnlyMinimizes) {
    add_local_server("place");
    application->options().synchronize_minutes = 77;
    MainWindow& frame = open_window();
    frame.show();
    frame.showMinimized();
    QTest::qWait(50);
    EXPECT_TRUE(frame.isVisible() && !frame.is_hidden_to_tray());

    EXPECT_TRUE(frame.close());
    EXPECT_FALSE(frame.isVisible());
    window.reset();
    application.reset();
    ASSERT_TRUE(start());
    Application& reread = *application;
    EXPECT_EQ(reread.options().synchronize_minutes, 77u);
    EXPECT_EQ(reread.document()->servers()->server_count(), 1u);
}

// A scan that hangs must neither hold the end up past the stop limit nor be
// left reading what the end frees.
TEST_F(MainWindowTest, ClosingWithAHungScanEndsWithinTheStopLimit) {
    const SharedPtr<TreeEntry> node = add_local_server("hangs");
    MainWindow& frame = open_window();
    hold_scanners();
    frame.route(Command::SynchronizeAll);
    gate.wait_for_a_thread();
    const SharedPtr<Scanner> hung = node->scanner;

    const auto started = std::chrono::steady_clock::now();
    frame.close();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(5500));
    window.reset();
    application.reset();
    gate.open();
    EXPECT_TRUE(test::wait_until([&] { return hung->has_no_threads(); }));
}

}  // namespace
}  // namespace tovan
