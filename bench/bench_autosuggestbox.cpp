// Cost of one keystroke in an AutoSuggestBox whose textChangedWithReason slot hands it a new list of
// 1,000 suggestions, beside a stock QLineEdit with a QCompleter (popup completion) over the same 1,000
// rows, every one of which matches every prefix typed. Each keystroke is followed by one pass of the
// event loop, so the list or completer popup is laid out and painted in both. Target: at most 2x.
// Times are medians of a few rounds; only the ratio is meant to be compared between machines.

#include "BenchSupport.h"
#include "core/Resources.h"
#include "textfields/AutoSuggestBox.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QStringListModel>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using velora::textfields::AutoSuggestBox;

namespace {

constexpr int kRows = 1000;
constexpr int kRounds = 5;
constexpr int kWordsPerRound = 20;
const QString kTyped = QStringLiteral("query");

QStringList catalogue(bool reversed)
{
    QStringList rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        rows << QStringLiteral("query result number %1")
                    .arg(reversed ? kRows - i : i, 4, 10, QLatin1Char('0'));
    return rows;
}

// Types kTyped kWordsPerRound times, one event-loop pass after each key, clearing between words.
double medianNsPerKey(QLineEdit &editor)
{
    std::vector<double> perKey;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int word = 0; word < kWordsPerRound; ++word) {
            for (QChar c : kTyped) {
                QTest::keyClick(&editor, c.toLatin1());
                QCoreApplication::processEvents();
            }
            editor.clear();
            QCoreApplication::processEvents();
        }
        perKey.push_back(double(timer.nsecsElapsed()) / (kWordsPerRound * kTyped.size()));
    }
    std::sort(perKey.begin(), perKey.end());
    return perKey.at(perKey.size() / 2);
}

// A window with the editor, shown, active and focused, as a user would type into it.
struct Host
{
    explicit Host(QLineEdit *editor)
        : editor(editor)
    {
        editor->setParent(&window);
        editor->setGeometry(10, 10, 260, 32);
        window.resize(400, 400);
        window.show();
        window.activateWindow();
        editor->setFocus();
        if (!QTest::qWaitForWindowActive(&window)
            || !QTest::qWaitFor([editor] { return editor->hasFocus(); }))
            std::printf("warning: the editor has no keyboard focus; the list will not open\n");
    }

    QWidget window;
    QLineEdit *editor;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    velora::initializeResources();

    const QStringList lists[] = { catalogue(false), catalogue(true) };

    auto *stock = new QLineEdit;
    QStringListModel completionModel(lists[0]);
    QCompleter completer(&completionModel);
    completer.setCompletionMode(QCompleter::PopupCompletion);
    completer.setCaseSensitivity(Qt::CaseInsensitive);
    stock->setCompleter(&completer);
    Host stockHost(stock);
    const double stockNs = medianNsPerKey(*stock);
    stockHost.window.hide();

    auto *box = new AutoSuggestBox;
    int keystroke = 0;
    QObject::connect(box, &AutoSuggestBox::textChangedWithReason, box,
        [&](const QString &, AutoSuggestBox::TextChangeReason reason) {
            // A different list each time, so that every keystroke really replaces the rows.
            if (reason == AutoSuggestBox::TextChangeReason::UserInput)
                box->setSuggestions(lists[keystroke++ % 2]);
        });
    Host boxHost(box);
    const double boxNs = medianNsPerKey(*box);
    if (!box->isSuggestionListOpen() && keystroke == 0)
        std::printf("warning: the suggestion list never opened\n");

    std::printf("One keystroke with %d suggestions, %d keys per round, median of %d rounds\n", kRows,
        kWordsPerRound * int(kTyped.size()), kRounds);
    std::printf("%-52s %10.0f ns/key\n", "QLineEdit + QCompleter (popup completion)", stockNs);
    std::printf("%-52s %10.0f ns/key\n", "AutoSuggestBox + setSuggestions from the slot", boxNs);
    std::printf("ratio AutoSuggestBox / QLineEdit with QCompleter: %.2f (target <= 2)\n", boxNs / stockNs);
    zuzezuza::bench::reportTarget(
        "AutoSuggestBox keystroke vs QLineEdit with QCompleter", boxNs / stockNs, 2.0);
    return 0;
}
