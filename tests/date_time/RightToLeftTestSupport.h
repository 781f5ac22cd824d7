#pragma once

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace zuzezuza::test {

/// The two ways a control comes to stand right to left, as rows of a data table with a bool column
/// "application": the whole application, or one window of a left-to-right application.
inline void addRightToLeftRows(const char *prefix = nullptr)
{
    const QString head = prefix ? QString::fromLatin1(prefix) + QStringLiteral(", ") : QString();
    QTest::newRow(qPrintable(head + QStringLiteral("application right to left"))) << true;
    QTest::newRow(qPrintable(head + QStringLiteral("window right to left"))) << false;
}

/*!
    Makes \a window right to left for the scope's life: through the application when \a application is
    true (and left to right again at the end), else through the window alone. Construct it before the
    controls when the application turns, as an application that starts right to left does.
*/
struct RightToLeftScope
{
    RightToLeftScope(bool application, QWidget *window)
        : application(application)
    {
        if (application)
            QApplication::setLayoutDirection(Qt::RightToLeft);
        else if (window)
            window->setLayoutDirection(Qt::RightToLeft);
    }
    ~RightToLeftScope()
    {
        if (application)
            QApplication::setLayoutDirection(Qt::LeftToRight);
    }
    Q_DISABLE_COPY_MOVE(RightToLeftScope)

    const bool application;
};

} // namespace zuzezuza::test
