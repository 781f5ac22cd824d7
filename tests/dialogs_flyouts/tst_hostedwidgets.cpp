/*
 * Describes a ContentDialog to the shared hosting checks as a table of callbacks: how to make one,
 * give it a widget, ask what it holds and make it drop that widget. Both test slots build the
 * table afresh, one to add the data rows and the other to run a row against it.
 */
#include "HostedWidgetTable.h"
#include "TestRunner.h"

#include "dialogs_flyouts/ContentDialog.h"

using velora::dialogs_flyouts::ContentDialog;
using zuzezuza::test::HostingControl;

namespace {

QList<HostingControl> dialogHosts()
{
    HostingControl content;
    content.name = "ContentDialog content";
    content.make = [](QWidget *parent) {
        auto *dialog = new ContentDialog(parent);
        dialog->setTitle(QStringLiteral("Title"));
        dialog->setPrimaryButtonText(QStringLiteral("OK"));
        dialog->open();
        return dialog;
    };
    content.add = [](QWidget *control, QWidget *widget) {
        static_cast<ContentDialog *>(control)->setContent(widget);
        return static_cast<ContentDialog *>(control)->content() == widget;
    };
    content.count = [](QWidget *control) { return static_cast<ContentDialog *>(control)->content() ? 1 : 0; };
    content.holds = [](QWidget *control, const QWidget *widget) {
        return static_cast<ContentDialog *>(control)->content() == widget;
    };
    // The replacement label is deleted directly, not through the dialog, so the dialog has to
    // notice that its content is gone before setContent(nullptr) runs. Hiding and opening again
    // then makes it show itself without content or title.
    content.letGo = [](QWidget *control) {
        auto *dialog = static_cast<ContentDialog *>(control);
        dialog->setContent(new QLabel(QStringLiteral("next")));
        delete dialog->content();
        dialog->setContent(nullptr);
        dialog->setTitle(QString());
        dialog->hide();
        dialog->open();
    };
    return { content };
}

} // namespace

class DialogsHostedWidgetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hostedWidgetFollowsQtParent_data() { zuzezuza::test::addHostingRows(dialogHosts()); }
    void hostedWidgetFollowsQtParent() { zuzezuza::test::runHostingRow(dialogHosts()); }
};

ZUZEZUZA_TEST(DialogsHostedWidgetsTest);

#include "tst_hostedwidgets.moc"
