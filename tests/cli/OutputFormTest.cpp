#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <regex>
#include <set>
#include <tuple>

#include "cli/CliFixture.h"
#include "cli/Progress.h"

namespace tovan::test {
namespace {

using OutputForm = CliFixture;

std::set<std::string> keys_of(const nlohmann::json& object) {
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.insert(key);
    return keys;
}

bool matches(const std::string& text, const char* pattern) {
    return std::regex_search(text, std::regex(pattern));
}

// A catalog with a group, a new, a modified and a deleted file, and a job:
// each command's JSON objects share one key set, counts and sizes are numbers,
// dates show, places can be pasted and passwords never show.
TEST_F(OutputForm, EveryObjectOfACommandHasTheSameKeysAndPlacesCanBePasted) {
    for (const char* name : {"keep.txt", "grow.txt", "gone.txt"}) put(name, "1");
    ok({"group", "add", "G"});
    ok({"add", tree(), "--name", "T"});
    ok({"add", "smb://nas/share/films #1/", "--name", "S", "--group", "G"});
    ok({"add", "ftp://us%40r:se%3Acret@127.0.0.1:2121/pub/", "--name", "F"});
    ok({"sync", "T"});
    ok({"unmark", "T"});
    put("new.txt", "n");
    write_file_at(tree() + "/grow.txt", "12", std::time(nullptr) - 3600);
    std::filesystem::remove(tree() + "/gone.txt");
    const std::vector<nlohmann::json> synced = json({"sync", "T"});
    cli({"download", "T", "--to", sandbox.file("out")});  // fails on the gone file

    const std::set<std::string> numeric = {"size",    "files", "folders", "servers",
                                           "changes", "id",    "total",   "completed"};
    for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
             {"list", "--no-check"}, {"changes"}, {"search", "", "--dirs"}, {"jobs"}}) {
        const std::vector<nlohmann::json> objects = json(command);
        for (const nlohmann::json& object : objects) {
            EXPECT_EQ(keys_of(object), keys_of(objects.front())) << object;
            for (const std::string& key : numeric)
                EXPECT_TRUE(!object.contains(key) || object[key].is_number() ||
                            object[key].is_null())
                    << object;
            EXPECT_EQ(object.dump().find("cret"), std::string::npos);
        }
    }
    ASSERT_EQ(synced.size(), 3u);
    EXPECT_EQ(keys_of(synced.front()), keys_of(json({"changes"}).front()));
    EXPECT_TRUE(matches(synced.front()["date"],
                        "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d$"));
    std::map<std::string, nlohmann::json> listed;
    for (const nlohmann::json& server : json({"list", "--no-check"}))
        listed[server["name"]] = server;
    EXPECT_EQ(listed["S"]["url"], "smb://nas/share/films%20%231/");
    EXPECT_EQ(listed["F"]["url"], "ftp://us%40r@127.0.0.1:2121/pub/");
    EXPECT_EQ(listed["T"]["url"], tree() + "/");

    // Search leads with the change sign, blank for an entry without one.
    const std::string found = ok({"search", "*.txt"});
    const std::string date = "  \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d\n";
    EXPECT_TRUE(matches(found, ("(^|\n)  " + tree() + "/keep.txt  1 Bytes" + date).c_str()));
    EXPECT_TRUE(matches(found, ("(^|\n)\\+ " + tree() + "/new.txt  1 Bytes" + date).c_str()));
    EXPECT_EQ(json({"search", "new.txt"}).at(0)["change"], "+");
    EXPECT_TRUE(json({"search", "keep.txt"}).at(0)["change"].is_null());
}

// Progress goes where a person watches stderr; escapes only where the terminal
// takes them.
TEST(Progress, OnlyOnAStderrTerminalAndPlainOnADumbOne) {
    using Mode = cli::Progress::Mode;
    const std::tuple<bool, std::string, bool, Mode> table[] = {
        {true, "xterm-256color", false, Mode::Live},
        {true, "dumb", false, Mode::Plain},
        {true, "", false, Mode::Plain},
        {false, "xterm", false, Mode::Off},
        {true, "xterm", true, Mode::Off},
    };
    for (const auto& [terminal, term, redirected, mode] : table)
        EXPECT_EQ(cli::Progress::mode_for(terminal, term, redirected), mode) << term;
}

// Each line of watch begins with the local time, as in a log.
TEST_F(OutputForm, WatchLinesBeginWithATimestamp) {
    put("a.txt", "a");
    ok({"add", tree(), "--name", "T"});
    CliProcess watch(with_data({"watch"}));
    ASSERT_TRUE(watch.wait_for_err("scanned T")) << watch.finish().err;
    watch.signal(SIGTERM);
    const CliProcess::Result result = watch.finish();
    const char* stamp = "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ";
    std::istringstream lines(result.err + result.out);
    for (std::string line; std::getline(lines, line);) EXPECT_TRUE(matches(line, stamp)) << line;
    EXPECT_TRUE(matches(result.out, "\\d\\d:\\d\\d:\\d\\d \\+ T/a.txt  1 Bytes")) << result.out;
}

// Without --data-dir: a program folder that can be written is no portable
// install; the data go to the XDG data folder and the log to the state folder.
TEST_F(OutputForm, DataAndLogGoToXdgFoldersUnlessSaveExistsBesideTheProgram) {
    const std::string home = sandbox.file("home");
    std::filesystem::create_directories(home);
    const std::map<std::string, std::string> environment = {
        {"HOME", home}, {"XDG_DATA_HOME", ""}, {"XDG_STATE_HOME", ""}, {"FERROVANE_DATA", ""}};
    const std::string program_save = std::filesystem::path(FERROVANE_CLI).parent_path() / "SAVE";
    ASSERT_FALSE(std::filesystem::exists(program_save)) << "a portable install is in the way";
    EXPECT_EQ(CliProcess::run({"group", "add", "G"}, environment).status, 0);
    EXPECT_TRUE(std::filesystem::exists(home + "/.local/share/ferrovane/SAVE/servers.dat"));
    EXPECT_FALSE(std::filesystem::exists(program_save));
    struct stat status;
    ASSERT_EQ(::stat((home + "/.local/state/ferrovane").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::exists(home + "/.local/state/ferrovane/ferrovane-cli.log"));
}

}  // namespace
}  // namespace tovan::test
