#pragma once

#include "collections/ListView.h"
#include "dialogs_flyouts/Flyout.h"
#include "textfields/AutoSuggestBox.h"

#include <QtCore/QMetaEnum>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

namespace zuzezuza::test {

using velora::textfields::AutoSuggestBox;
using Reason = AutoSuggestBox::TextChangeReason;

/*!
    A shown, active window holding an auto-suggest box and a second editor. Every signal of the box
    that carries application code is written to one log, in order, so that tests compare whole
    sequences. The application's half of the contract is played by suggestFor: on a UserInput change
    it hands the box the rows that start with the text.
*/
struct AutoSuggestFixture
{
    explicit AutoSuggestFixture(
        QSize windowSize = QSize(400, 400), QRect boxGeometry = QRect(10, 10, 200, 32))
    {
        box = new AutoSuggestBox(&window);
        other = new QLineEdit(&window);
        box->setGeometry(boxGeometry);
        other->setGeometry(10, windowSize.height() - 40, 100, 32);
        window.resize(windowSize);

        QObject::connect(
            box, &AutoSuggestBox::textChangedWithReason, box, [this](const QString &text, Reason reason) {
                log << QStringLiteral("text:%1:%2")
                           .arg(text, QLatin1String(QMetaEnum::fromType<Reason>().valueToKey(int(reason))));
                if (reason == Reason::UserInput && suggestOnInput) {
                    QStringList rows;
                    for (const QString &row : std::as_const(catalogue)) {
                        if (!text.isEmpty() && row.startsWith(text, Qt::CaseInsensitive))
                            rows << row;
                    }
                    box->setSuggestions(rows);
                }
            });
        QObject::connect(box, &AutoSuggestBox::suggestionChosen, box,
            [this](const QVariant &item) { log << QStringLiteral("chosen:%1").arg(item.toString()); });
        QObject::connect(box, &AutoSuggestBox::suggestionListOpenChanged, box,
            [this](bool open) { log << QStringLiteral("open:%1").arg(open); });
        QObject::connect(
            box, &AutoSuggestBox::querySubmitted, box, [this](const QString &text, const QVariant &row) {
                log << QStringLiteral("submit:%1:%2")
                           .arg(text, row.isValid() ? row.toString() : QStringLiteral("<none>"));
            });

        window.show();
        window.activateWindow();
    }

    bool ready()
    {
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        box->setFocus();
        return QTest::qWaitFor([this] { return box->hasFocus(); });
    }

    velora::dialogs_flyouts::Flyout *popup() const
    {
        return window.findChild<velora::dialogs_flyouts::Flyout *>(
            QStringLiteral("AutoSuggestBoxSuggestionPopup"));
    }

    velora::collections::ListView *list() const
    {
        auto *p = popup();
        return p
            ? p->findChild<velora::collections::ListView *>(QStringLiteral("AutoSuggestBoxSuggestionList"))
            : nullptr;
    }

    int currentRow() const
    {
        auto *l = list();
        return l && l->currentIndex().isValid() ? l->currentIndex().row() : -1;
    }

    // Declared before the window, which goes first and may still emit while it tears the box down.
    QStringList log;
    bool suggestOnInput = true;
    QStringList catalogue { QStringLiteral("apple"), QStringLiteral("apricot"), QStringLiteral("avocado"),
        QStringLiteral("banana") };
    QWidget window;
    AutoSuggestBox *box = nullptr;
    QLineEdit *other = nullptr;
};

} // namespace zuzezuza::test
