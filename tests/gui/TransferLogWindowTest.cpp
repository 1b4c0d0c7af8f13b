#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "app/gui/TransferLogWindow.h"
#include "engine/catalog/Server.h"
#include "engine/download/Downloader.h"
#include "gui/support/Modal.h"

namespace tovan {
namespace {

using test::on_next_modal;

// A job's answers and a server's log ("Show Log...") in the same window.
TEST(TransferLogWindow, ShowsRefreshesAndClearsTheLogWithPasswordsHidden) {
    Downloader job;
    job.set_name("file.iso");
    Server server;
    struct Source {
        const char* title;
        std::function<void(const std::string&)> append;
        std::function<std::string()> text;
        std::function<void()> show;
    };
    const Source sources[] = {
        {"Transfer Details: file.iso",
         [&](const std::string& text) { job.log().append_answer(text); },
         [&] { return job.log().text(); }, [&] { TransferLogWindow::show_log(nullptr, job); }},
        {"Log of mirror", [&](const std::string& text) { server.log_text(text); },
         [&] { return server.log_contents(); },
         [&] { TransferLogWindow::show_log(nullptr, server, "mirror"); }},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.title);
        source.append("connecting to ftp://me:s3cret@host/ ...");
        on_next_modal<TransferLogWindow>([&](TransferLogWindow& window) {
            EXPECT_EQ(window.windowTitle(), source.title);
            // Enter closes it at once; Escape from anywhere.
            EXPECT_EQ(window.focusWidget(), window.findChild<QPushButton*>("close"));
            auto* answers = window.findChild<QPlainTextEdit*>("answers");
            EXPECT_TRUE(answers->toPlainText().contains("ftp://me:***@host/"));
            EXPECT_FALSE(answers->toPlainText().contains("s3cret"));
            source.append("226 Transfer complete");
            EXPECT_FALSE(answers->toPlainText().contains("226"));
            QTest::mouseClick(window.findChild<QPushButton*>("refresh"), Qt::LeftButton);
            EXPECT_TRUE(answers->toPlainText().contains("226 Transfer complete"));
            QTest::mouseClick(window.findChild<QPushButton*>("clear"), Qt::LeftButton);
            EXPECT_TRUE(answers->toPlainText().isEmpty());
            EXPECT_EQ(source.text(), "");
            QTest::keyClick(answers, Qt::Key_Escape);
            EXPECT_FALSE(window.isVisible());
        });
        source.show();
    }
}

}  // namespace
}  // namespace tovan
