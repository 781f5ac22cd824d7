// Typing cost of the multi-line field and of the editing command router, each beside a baseline in the
// same run: 2,000 characters typed into a focused four-line TextEdit beside a bare QTextEdit with the
// same font (target: at most 2x per keystroke), and 2,000 characters typed into a LineEdit in a window
// of 3,000 widgets with an EditingCommandRouter beside the same window without one (target: at most
// 1.3x). Each keystroke is followed by one event-loop turn, where the field's deferred height update
// runs. Then the router's Undo of a paste of 20,000 lines into the field beside the undo of the same
// paste in the bare QTextEdit (target: at most 2x). Times are medians of a few rounds; nothing here
// asserts on time.

#include "BenchSupport.h"
#include "core/Resources.h"
#include "textfields/EditingCommandRouter.h"
#include "textfields/LineEdit.h"
#include "textfields/TextEdit.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using velora::textfields::EditingCommandRouter;
using velora::textfields::LineEdit;
using velora::textfields::TextEdit;

namespace {

constexpr int kKeystrokes = 2000;
constexpr int kRounds = 5;
constexpr int kWidgets = 3000;
constexpr int kPastedLines = 20000;

// Words and line breaks, so that the field wraps, grows to four lines and then scrolls.
QChar keyAt(int i)
{
    if (i % 170 == 169)
        return QLatin1Char('\n');
    if (i % 7 == 6)
        return QLatin1Char(' ');
    return QChar(u'a' + i % 26);
}

void type(QWidget *target)
{
    for (int i = 0; i < kKeystrokes; ++i) {
        const QChar c = keyAt(i);
        if (c == QLatin1Char('\n'))
            QTest::keyClick(target, Qt::Key_Return);
        else
            QTest::keyClick(target, c.toLatin1());
        QCoreApplication::processEvents();
    }
}

double medianNs(const std::function<void()> &prepare, const std::function<void()> &work)
{
    std::vector<qint64> times;
    for (int round = 0; round < kRounds; ++round) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    return double(times[times.size() / 2]);
}

bool focus(QWidget *window, QWidget *widget)
{
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    widget->setFocus();
    return QTest::qWaitFor([widget] { return QApplication::focusWidget() == widget; });
}

std::unique_ptr<QWidget> largeWindow(LineEdit **edit)
{
    auto window = std::make_unique<QWidget>();
    auto *grid = new QGridLayout(window.get());
    for (int i = 0; i < kWidgets; ++i) {
        auto *child = new QWidget(window.get());
        if (i % 10 == 0)
            new QLabel(QStringLiteral("x"), child);
        grid->addWidget(child, i / 60, i % 60);
    }
    *edit = new LineEdit(window.get());
    grid->addWidget(*edit, kWidgets / 60 + 1, 0, 1, 10);
    window->resize(800, 600);
    return window;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    velora::initializeResources();

    // TextEdit beside a bare QTextEdit.
    QWidget fieldWindow;
    auto *layout = new QVBoxLayout(&fieldWindow);
    auto *field = new TextEdit(&fieldWindow);
    layout->addWidget(field);
    QWidget *fieldInner = field->focusProxy();
    auto *bare = new QTextEdit(&fieldWindow);
    bare->setFont(fieldInner->font());
    bare->setFixedHeight(field->height());
    layout->addWidget(bare);
    fieldWindow.resize(320, 300);

    if (!focus(&fieldWindow, fieldInner))
        return 1;
    const double fieldNs = medianNs(
        [&] {
            field->clear();
            fieldInner->setFocus();
        },
        [&] { type(fieldInner); });
    const double bareNs = medianNs(
        [&] {
            bare->clear();
            bare->setFocus();
        },
        [&] { type(bare); });
    std::printf("TextEdit typing: %.1f us/key, QTextEdit %.1f us/key, ratio %.2f (target <= 2)\n",
        fieldNs / kKeystrokes / 1000, bareNs / kKeystrokes / 1000, fieldNs / bareNs);
    zuzezuza::bench::reportTarget("TextEdit typing vs QTextEdit", fieldNs / bareNs, 2.0);

    // The router's Undo of a paste of many lines beside the bare editor's undo of the same paste.
    QStringList pasted;
    for (int i = 0; i < kPastedLines; ++i)
        pasted << QStringLiteral("pasted line %1 with a few words on it").arg(i);
    auto *fieldRouter = new EditingCommandRouter(&fieldWindow);
    auto *fieldText = qobject_cast<QTextEdit *>(fieldInner);
    if (!focus(&fieldWindow, fieldInner) || !fieldRouter->hasActiveTarget() || !fieldText)
        return 1;
    const auto pasteInto = [&pasted](QTextEdit *edit) {
        edit->clear();
        QGuiApplication::clipboard()->setText(pasted.join(QLatin1Char('\n')));
        edit->paste();
        QCoreApplication::processEvents();
    };
    const double fieldUndoNs = medianNs([&] { pasteInto(fieldText); },
        [&] {
            fieldRouter->execute(EditingCommandRouter::Command::Undo);
            QCoreApplication::processEvents();
        });
    const double bareUndoNs = medianNs([&] { pasteInto(bare); },
        [&] {
            bare->undo();
            QCoreApplication::processEvents();
        });
    if (!fieldText->document()->isEmpty() || !bare->document()->isEmpty()) {
        std::fprintf(stderr, "an undo left the paste in place\n");
        return 1;
    }
    std::printf("Undo of a %d-line paste: TextEdit through the router %.1f ms, QTextEdit %.1f ms, ratio %.2f "
                "(target <= 2)\n",
        kPastedLines, fieldUndoNs / 1e6, bareUndoNs / 1e6, fieldUndoNs / bareUndoNs);
    zuzezuza::bench::reportTarget(
        "TextEdit paste undo through the router vs QTextEdit undo", fieldUndoNs / bareUndoNs, 2.0);
    delete fieldRouter;

    // LineEdit in a large window, with and without a router.
    LineEdit *plainEdit = nullptr;
    auto plainWindow = largeWindow(&plainEdit);
    if (!focus(plainWindow.get(), plainEdit))
        return 1;
    const double withoutNs = medianNs([&] { plainEdit->clear(); }, [&] { type(plainEdit); });
    plainWindow.reset();

    LineEdit *routedEdit = nullptr;
    auto routedWindow = largeWindow(&routedEdit);
    auto *router = new EditingCommandRouter(routedWindow.get());
    if (!focus(routedWindow.get(), routedEdit) || !router->hasActiveTarget())
        return 1;
    const double withNs = medianNs([&] { routedEdit->clear(); }, [&] { type(routedEdit); });
    std::printf("LineEdit typing in %d widgets: with router %.1f us/key, without %.1f us/key, ratio %.2f "
                "(target <= 1.3)\n",
        kWidgets, withNs / kKeystrokes / 1000, withoutNs / kKeystrokes / 1000, withNs / withoutNs);
    zuzezuza::bench::reportTarget(
        "LineEdit typing with EditingCommandRouter vs without", withNs / withoutNs, 1.3);
    return 0;
}
