// The links that the output panes write and act on. A pane never puts a target into its HTML:
// it registers the target here and writes the key it gets back, so a link acts only when this
// program wrote it. Programs start through a launcher with an argument list (never a shell);
// in the test mode of the application the launcher shows what it would start instead.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>
#include <QUrl>

namespace outputLinks {

// How many link targets the process keeps; registering one more forgets the oldest.
constexpr int kLinkLimit = 200000;

// Registers a link target and returns the key that stands for it in a pane's HTML.
QString registerLink(const QString& target);
// The target registered under the key of the URL; false for a URL this program did not write.
bool lookUp(const QUrl& url, QString* target);

// The target of a file position link, made from the message text that names the position.
QString filePositionTarget(const QString& messageText);
bool isFilePositionTarget(const QString& target);
// What a target names after its prefix (a file position target: its message text).
QString linkRest(const QString& target);

// Starts the program detached with the arguments in the working folder; true when it started.
using Launcher = std::function<bool(const QString& kind, const QString& program, const QStringList& arguments,
                                    const QString& workingDirectory)>;
// Replaces the launcher (a null one restores the default).
void setLauncher(Launcher launcher);
bool launch(const QString& kind, const QString& program, const QStringList& arguments,
            const QString& workingDirectory);
// Opens a mail or web link with the desktop's handler (shown instead in test mode).
bool openUrl(const QString& url);

}  // namespace outputLinks
