// A process locale that writes a decimal comma, for the tests that show that the run-time's
// number texts and output stay in the "C" form whatever locale the process has set.
#pragma once

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Sets a process locale that writes a decimal comma: an installed one, or a small one (the
// POSIX locale with a decimal comma) generated with localedef into a temporary directory and
// found through LOCPATH. active() is false when none can be had.
class CommaLocale {
public:
    CommaLocale() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE"})
            if (try_locale(name))
                return;
        if (!std::filesystem::exists("/usr/share/i18n/locales/POSIX"))
            return;
        const char* tmp = std::getenv("TMPDIR");
        std::string dir_pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/commalocale_XXXXXX";
        std::vector<char> buffer(dir_pattern.begin(), dir_pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data()))
            return;
        directory_ = buffer.data();
        std::string source = directory_ + "/comma";
        if (FILE* f = std::fopen(source.c_str(), "w")) {
            std::fputs("LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                       "LC_COLLATE\ncopy \"POSIX\"\nEND LC_COLLATE\n"
                       "LC_MONETARY\ncopy \"POSIX\"\nEND LC_MONETARY\n"
                       "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n"
                       "LC_TIME\ncopy \"POSIX\"\nEND LC_TIME\n"
                       "LC_MESSAGES\ncopy \"POSIX\"\nEND LC_MESSAGES\n",
                       f);
            std::fclose(f);
        }
        // localedef warns about the categories left out and says so in its status; the
        // compiled locale is there all the same.
        std::string command =
            "localedef -i '" + source + "' -f UTF-8 '" + directory_ + "/comma.UTF-8' >/dev/null 2>&1";
        int status = std::system(command.c_str());
        (void)status;
        if (!std::filesystem::exists(directory_ + "/comma.UTF-8/LC_NUMERIC"))
            return;
        const char* old = std::getenv("LOCPATH");
        if (old)
            old_locpath_ = old;
        had_locpath_ = old != nullptr;
        setenv("LOCPATH", directory_.c_str(), 1);
        try_locale("comma.UTF-8");
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, "C");
        if (!directory_.empty()) {
            if (had_locpath_)
                setenv("LOCPATH", old_locpath_.c_str(), 1);
            else
                unsetenv("LOCPATH");
            std::error_code ignored;
            std::filesystem::remove_all(directory_, ignored);
        }
    }
    bool active() const { return active_; }

private:
    bool try_locale(const char* name) {
        if (!std::setlocale(LC_ALL, name))
            return false;
        active_ = std::localeconv()->decimal_point[0] == ',';
        if (!active_)
            std::setlocale(LC_ALL, "C");
        return active_;
    }
    bool active_ = false;
    std::string directory_;
    std::string old_locpath_;
    bool had_locpath_ = false;
};
