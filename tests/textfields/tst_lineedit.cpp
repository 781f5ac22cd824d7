#include "TestRunner.h"

#include "textfields/LineEdit.h"

#include <QtTest/QTest>

using velora::textfields::LineEdit;

class LineEditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults();
};

void LineEditTest::defaults()
{
    LineEdit edit;
    QCOMPARE(edit.contentMargins(), QMargins(8, 4, 8, 4));
}

ZUZEZUZA_TEST(LineEditTest);
#include "tst_lineedit.moc"
