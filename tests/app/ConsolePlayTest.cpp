#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "support/SourceTree.h"

namespace {

namespace fs = std::filesystem;

// The game in console mode on the far side of a pseudo-terminal, as a player's terminal runs it.
class Terminal {
public:
    Terminal(const fs::path& dataDir) {
        pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            const std::string assets = (testsupport::SourceDir() / "assets").string();
            execl(VELMIRA_BINARY, "velmira", "--console", "--data-dir", dataDir.c_str(), "--assets",
                  assets.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Terminal() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }
    bool started() const { return pid_ > 0; }

    // Everything the game writes until it waits at its prompt again; false on a time-out or
    // when it ends.
    bool ReadScreen(std::string& out) {
        out.clear();
        for (;;) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 60000) <= 0) return false;
            char buffer[4096];
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) return false;
            out.append(buffer, static_cast<std::size_t>(n));
            if (out.size() >= 2 && out.compare(out.size() - 2, 2, "> ") == 0) return true;
        }
    }
    void Type(const std::string& line) {
        const std::string keys = line + "\r";
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    // Waits for the game to end; its exit code.
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    int master_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
};

// The numbered controls of the last menu the screen shows.
std::map<std::string, std::string> Menu(const std::string& screen) {
    std::map<std::string, std::string> menu;
    static const std::regex item(R"(^  (\d+)\. (.+?)\r?$)");
    std::size_t start = 0;
    while (start < screen.size()) {
        std::size_t end = screen.find('\n', start);
        if (end == std::string::npos) end = screen.size();
        std::smatch m;
        const std::string line = screen.substr(start, end - start);
        if (std::regex_match(line, m, item)) {
            if (m[1] == "1") menu.clear();  // a new view
            menu[m[2]] = m[1];
        }
        start = end + 1;
    }
    return menu;
}

// A player opens the chart from the title, starts the prologue, reads it with Return, picks the
// choices of its correct route by number, closes the advertisement after it and arrives at the
// chart with the first chapter open; no log line is printed over the story.
TEST(ConsolePlayTest, PlaysThePrologueToItsEndThroughATerminal) {
    const fs::path dataDir = fs::path(::testing::TempDir()) / "console-prologue";
    fs::remove_all(dataDir);
    Terminal terminal(dataDir);
    ASSERT_TRUE(terminal.started());

    const std::vector<std::string> route = {"看看他的大衣", "问他是怎么上山的", "看看他的鞋",
                                            "拦住他，他根本没走过山路"};
    std::set<std::string> chosen;
    std::string screen, all;
    bool inStory = false, finished = false;
    std::map<std::string, std::string> menu;
    for (int turn = 0; turn < 3000 && !finished; ++turn) {
        ASSERT_TRUE(terminal.ReadScreen(screen)) << "the game stopped answering after:\n" << all;
        all += screen;
        if (auto now = Menu(screen); !now.empty()) menu = now;
        if (inStory && all.find("完成率") != std::string::npos && menu.count("反锁的书房")) {
            finished = true;
            break;
        }
        std::string pick;
        if (!inStory && menu.count("雨夜的来客")) {
            pick = menu["雨夜的来客"];
            inStory = true;
        } else if (!inStory && menu.count("章节")) {
            pick = menu["章节"];
        } else if (menu.count("关闭")) {
            pick = menu["关闭"];
        } else {
            for (const auto& choice : route) {
                if (menu.count(choice) && !chosen.count(choice)) {
                    pick = menu[choice];
                    chosen.insert(choice);
                    break;
                }
            }
        }
        // A pick changes the screen: the menu shown is no longer the one to choose from.
        if (!pick.empty()) menu.clear();
        terminal.Type(pick);
    }
    ASSERT_TRUE(finished) << all.substr(all.size() > 4000 ? all.size() - 4000 : 0);
    EXPECT_EQ(chosen.size(), route.size());
    EXPECT_NE(all.find("【周伯】您就是江侦探吧。"), std::string::npos)
        << "the speaker and the page";
    for (const char* logged : {"[info]", "[warning]", "[error]"})
        EXPECT_EQ(all.find(logged), std::string::npos) << logged << " over the story";
    terminal.Type("q");
    EXPECT_EQ(terminal.Wait(), 0);
    fs::remove_all(dataDir);
}

}  // namespace
