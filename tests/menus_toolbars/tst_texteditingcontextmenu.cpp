/*
 * Checks the themed menu that showTextEditingContextMenu builds out of an ordinary QMenu. A case
 * prepares a source menu, passes it on with a target widget and a global point, finds the
 * resulting VeloraMenu by its object name and compares its rows with the source's actions, index
 * by index. Icons are compared as pixels: iconImage renders a row's icon and glyphImage paints the
 * expected glyph at the same size and in the same format. Menus opened by a case may still be up
 * when it ends, so cleanup closes them and delivers pending deletions before the next one starts.
 */
#include "MenuTestSupport.h"
#include "TestRunner.h"

#include "core/IconCatalog.h"
#include "core/Resources.h"
#include "dialogs_flyouts/overlay/Presentation.h"
#include "core/Typography.h"
#include "menus_toolbars/TextEditingContextMenu_p.h"
#include "menus_toolbars/VeloraMenu.h"

#include <QtGui/QAction>
#include <QtGui/QIconEngine>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

using velora::VeloraElement;
using velora::menus_toolbars::VeloraMenu;
using velora::menus_toolbars::detail::showTextEditingContextMenu;
using namespace zuzezuza::test;

namespace {

// Passed to the call as the menu's object name and used again by themedMenuOf to find the menu, so
// both sides have to use this one constant.
const QString kName = QStringLiteral("VeloraLineEdit.ContextMenu");

// An icon that carries a theme name without needing an installed icon theme.
class NamedIconEngine : public QIconEngine
{
public:
    explicit NamedIconEngine(const QString &name)
        : m_name(name)
    {
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        // A solid fill resembles no glyph, so a row that merely kept this icon would fail the
        // comparison with glyphImage.
        painter->fillRect(rect, Qt::magenta);
    }
    // QIcon may clone its engine when a shared icon detaches, and the copy must still report the
    // theme name.
    QIconEngine *clone() const override { return new NamedIconEngine(m_name); }
    QString iconName() override { return m_name; }

private:
    QString m_name;
};

// The glyph as the menu paints it into its icons, at ratio 1.
QImage glyphImage(const QString &glyph, const QColor &colour)
{
    // Size and format have to match what iconImage returns, because QImage's equality covers both
    // as well as the pixels. A new QImage starts with undefined contents, hence the transparent
    // fill before painting.
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(colour);
    Typography::Icons::paintGlyph(painter, QRectF(0, 0, 16, 16), glyph, 16, Qt::AlignCenter);
    painter.end();
    return image;
}

QImage iconImage(const QIcon &icon, QIcon::Mode mode = QIcon::Normal)
{
    // The ratio is given explicitly so that a high-density screen still yields 16 by 16 pixels.
    // toImage() may pick another format, so the result is converted before it is compared.
    return icon.pixmap(QSize(16, 16), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Undo, Redo | Cut, Copy, Paste, Delete | Select all: Qt's standard layout, here without any
// shortcuts or tab texts.
QMenu *bareStandardMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    // An empty string stands for a separator, and separators count as actions. The indexes used by
    // the cases are therefore 0 Undo, 1 Redo, 3 Cut, 4 Copy, 5 Paste, 6 Delete and 8 Select all,
    // with separators at 2 and 7.
    for (const char *text : { "Undo", "Redo", "", "Cut", "Copy", "Paste", "Delete", "", "Select all" }) {
        if (*text)
            menu->addAction(QString::fromLatin1(text));
        else
            menu->addSeparator();
    }
    return menu;
}

QString nativeBinding(QKeySequence::StandardKey key)
{
    // A standard key can have several bindings and the first is the primary one. The list must not
    // be empty, so this is only for keys that the platform binds.
    return QKeySequence::keyBindings(key).first().toString(QKeySequence::NativeText);
}

VeloraMenu *themedMenuOf(QWidget *target)
{
    // Searching direct children only also checks ownership: the menu is found only if the target
    // itself is its parent.
    return target->findChild<VeloraMenu *>(kName, Qt::FindDirectChildrenOnly);
}

QPoint somewhereOnScreen()
{
    // Keeps away from the screen edges, since the cases compare the menu's position exactly and a
    // popup pushed back to fit the screen would not match. For an available area of 1920 by 1040
    // at the origin the centre is (959, 519) and the result is (859, 419).
    return QGuiApplication::primaryScreen()->availableGeometry().center() - QPoint(100, 100);
}

} // namespace

// Qt Test runs initTestCase once, and init and cleanup around every case, including each data row.
// A slot ending in _data fills the table for the slot of the same name without the suffix.
class TextEditingContextMenuTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void nullMenuShowsNothing();
    void rebuildsTheLineEditMenu();
    void opensWhereThePresentedTargetIs();
    void rowsTriggerTheirSources();
    void menuGoesAwayAfterClosing();
    void standardLayoutGivesGlyphsAndShortcutsByPosition_data();
    void standardLayoutGivesGlyphsAndShortcutsByPosition();
    void withoutStandardLayoutOnlyShortcutsAndIconNamesCount();
    void ownShortcutTextWinsOverTheStandardBinding();
    void submenuRowIsAPlainRow();
    void emptyMenuStillOpens();
    void withoutTargetTheMenuHasNoParent();
    void glyphsFollowTheTargetsTheme();
};

void TextEditingContextMenuTest::initTestCase()
{
    velora::initializeResources();
}

void TextEditingContextMenuTest::init()
{
    resetMenuThemeState();
}

void TextEditingContextMenuTest::cleanup()
{
    // Popups can be stacked, and closing one makes the one beneath it active, so this goes on
    // until none is left.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    // Widgets waiting for deleteLater() are destroyed here instead of living on into the next
    // case; the null receiver means those of all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TextEditingContextMenuTest::nullMenuShowsNothing()
{
    QLineEdit edit;
    // Counted after the line edit is made, because a widget without a parent is itself a top-level
    // widget and has to be in both counts.
    const auto before = QApplication::topLevelWidgets().size();
    QVERIFY(!showTextEditingContextMenu(&edit, nullptr, QPoint(10, 10), kName));
    QVERIFY(edit.findChildren<QMenu *>().isEmpty());
    QCOMPARE(QApplication::topLevelWidgets().size(), before);
}

void TextEditingContextMenuTest::rebuildsTheLineEditMenu()
{
    QLineEdit edit(QStringLiteral("hello"));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QMenu *standard = edit.createStandardContextMenu();
    // The list is taken before the call, and its actions stay valid afterwards because the
    // standard menu is reparented, not destroyed.
    const QList<QAction *> sources = standard->actions();

    const QPoint at = somewhereOnScreen();
    QVERIFY(showTextEditingContextMenu(&edit, standard, at, kName));
    VeloraMenu *menu = themedMenuOf(&edit);
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->title(), QString());
    QCOMPARE(menu->fontStyle(), Typography::FontRole::Caption);
    QCOMPARE(menu->font(), menu->themeFont(Typography::FontRole::Caption).toQFont());
    QCOMPARE(menu->contentsMargins(), QMargins(16, 18, 16, 18));
    QVERIFY(menu->styleSheet().contains(QStringLiteral("padding: 4px 0px;")));
    QVERIFY(menu->styleSheet().contains(QStringLiteral("height: 8px;")));
    // With the point at (859, 419) the menu's corner is at (843, 407). The left margin of 16 then
    // puts the contents at x 859, level with the point, and the top margin of 18 puts them at y
    // 425, 6 pixels below it.
    QCOMPARE(menu->pos(), at - QPoint(16, 12));

    // The standard menu is kept out of sight inside the themed one.
    QCOMPARE(standard->parent(), menu);
    QVERIFY(standard->testAttribute(Qt::WA_DontShowOnScreen));
    QVERIFY(!standard->isVisible());

    const QList<QAction *> rows = menu->actions();
    QCOMPARE(rows.size(), sources.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i]->isSeparator(), sources[i]->isSeparator());
        // A separator has no picture or shortcut to show, so the checks below apply to the other
        // rows only.
        if (rows[i]->isSeparator())
            continue;
        QCOMPARE(rows[i]->text(), sources[i]->text());
        QCOMPARE(rows[i]->isEnabled(), sources[i]->isEnabled());
        QCOMPARE(rows[i]->shortcuts(), sources[i]->shortcuts());
        // Disabled rows are held to this as well: Undo has nothing to undo here, yet needs its
        // glyph and shortcut text.
        QVERIFY2(!rows[i]->icon().isNull(), qPrintable(rows[i]->text()));
        QVERIFY2(!menu->shortcutTextForAction(rows[i]).isEmpty(), qPrintable(rows[i]->text()));
    }
    // Delete carries no tab text: it shows the native text of its standard binding.
    QAction *deleteRow = rows.at(6);
    QCOMPARE(deleteRow->property("shortcutText").toString(), nativeBinding(QKeySequence::Delete));
    QCOMPARE(iconImage(rows.at(0)->icon()), glyphImage(Typography::Icons::Undo, menu->themeColors().textPrimary));
    QCOMPARE(iconImage(rows.at(4)->icon()), glyphImage(Typography::Icons::Copy, menu->themeColors().textPrimary));
    // The same icon asked for in disabled mode must hold a glyph painted in the theme's disabled
    // colour, not a greyed version of the normal one.
    QCOMPARE(iconImage(rows.at(4)->icon(), QIcon::Disabled),
        glyphImage(Typography::Icons::Copy, menu->themeColors().textDisabled));
    QCOMPARE(iconImage(rows.at(8)->icon()),
        glyphImage(Typography::Icons::SelectAll, menu->themeColors().textPrimary));
}

void TextEditingContextMenuTest::opensWhereThePresentedTargetIs()
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    edit->move(10, 10);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    velora::overlay::presentation::setTransform(edit, QTransform::fromScale(2, 2));
    // mapToGlobal() takes no account of the presentation transform: for the edit at (10, 10) this
    // is (30, 15) from the window's corner, wherever the scaled edit appears.
    const QPoint at = edit->mapToGlobal(QPoint(20, 5));
    QVERIFY(showTextEditingContextMenu(edit, edit->createStandardContextMenu(), at, kName));
    VeloraMenu *menu = themedMenuOf(edit);
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    const QPoint presented = velora::overlay::presentedPointToGlobal(edit, QPoint(20, 5));
    // If both points were the same, the position check below would pass even without any
    // translation of the point.
    QVERIFY(presented != at);
    QCOMPARE(menu->pos(), presented - QPoint(16, 12));
}

void TextEditingContextMenuTest::rowsTriggerTheirSources()
{
    QLineEdit edit(QStringLiteral("hello"));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // Starts with nothing selected, so the selection seen later can only come from the triggered
    // row.
    edit.deselect();
    QMenu *standard = edit.createStandardContextMenu();
    // Appended after the standard actions, so its row is the last one and the index of Select all
    // stays 8.
    QAction *toggle = standard->addAction(QStringLiteral("Overwrite"));
    toggle->setCheckable(true);
    QVERIFY(showTextEditingContextMenu(&edit, standard, somewhereOnScreen(), kName));
    VeloraMenu *menu = themedMenuOf(&edit);
    QVERIFY(menu);
    QAction *selectAll = menu->actions().at(8);
    QCOMPARE(selectAll->text(), standard->actions().at(8)->text());
    selectAll->trigger();
    QCOMPARE(edit.selectedText(), QStringLiteral("hello"));
    // Triggering a QAction from code does not close a QMenu by itself, so this closing is the
    // themed menu's own doing. The hidden menu is deleted only once events are processed, which is
    // why its rows can still be used below.
    QVERIFY(!menu->isVisible());

    // A checkable source toggles together with its row.
    QAction *toggleRow = menu->actions().last();
    QVERIFY(toggleRow->isCheckable());
    // Both start unchecked and must flip exactly once; a source flipped twice would end up
    // unchecked again.
    toggleRow->trigger();
    QVERIFY(toggle->isChecked());
    QVERIFY(toggleRow->isChecked());
}

void TextEditingContextMenuTest::menuGoesAwayAfterClosing()
{
    QLineEdit edit;
    // Guarded pointers, because both menus are expected to be destroyed while this case still
    // looks at them.
    QPointer<QMenu> standard = edit.createStandardContextMenu();
    QVERIFY(showTextEditingContextMenu(&edit, standard, somewhereOnScreen(), kName));
    QPointer<VeloraMenu> menu = themedMenuOf(&edit);
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
    // Deletion follows the hiding through the event loop, so it has to be waited for. The standard
    // menu needs no wait of its own: as a child it goes together with the themed one.
    QTRY_VERIFY(!menu);
    QVERIFY(!standard);
}

void TextEditingContextMenuTest::standardLayoutGivesGlyphsAndShortcutsByPosition_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("glyph");
    QTest::addColumn<int>("key");
    // Row numbers count the separators, so 2 and 7 are left out.
    QTest::newRow("undo") << 0 << Typography::Icons::Undo << int(QKeySequence::Undo);
    QTest::newRow("redo") << 1 << Typography::Icons::Redo << int(QKeySequence::Redo);
    QTest::newRow("cut") << 3 << Typography::Icons::Cut << int(QKeySequence::Cut);
    QTest::newRow("copy") << 4 << Typography::Icons::Copy << int(QKeySequence::Copy);
    QTest::newRow("paste") << 5 << Typography::Icons::Paste << int(QKeySequence::Paste);
    QTest::newRow("delete") << 6 << Typography::Icons::Delete << int(QKeySequence::Delete);
    QTest::newRow("select all") << 8 << Typography::Icons::SelectAll << int(QKeySequence::SelectAll);
}

void TextEditingContextMenuTest::standardLayoutGivesGlyphsAndShortcutsByPosition()
{
    QFETCH(int, row);
    QFETCH(QString, glyph);
    QFETCH(int, key);
    QLineEdit edit;
    // The source offers only texts and an order, with no shortcut, tab text or icon for the call
    // to draw on.
    QVERIFY(showTextEditingContextMenu(&edit, bareStandardMenu(&edit), somewhereOnScreen(), kName));
    VeloraMenu *menu = themedMenuOf(&edit);
    QVERIFY(menu);
    QAction *action = menu->actions().at(row);
    QCOMPARE(iconImage(action->icon()), glyphImage(glyph, menu->themeColors().textPrimary));
    // The property is what the call stored and shortcutTextForAction() is what the menu shows.
    // They agree here because the row has no shortcut text of its own to take precedence.
    QCOMPARE(action->property("shortcutText").toString(), nativeBinding(QKeySequence::StandardKey(key)));
    QCOMPARE(menu->shortcutTextForAction(action), nativeBinding(QKeySequence::StandardKey(key)));
}

void TextEditingContextMenuTest::withoutStandardLayoutOnlyShortcutsAndIconNamesCount()
{
    QLineEdit edit;
    auto *source = new QMenu(&edit);
    QPixmap own(16, 16);
    own.fill(Qt::green);
    // Unmodified copies of a QIcon share one cacheKey, so comparing keys later proves that the
    // icon was passed on as it was, not painted again.
    const QIcon ownIcon(own);
    QAction *plain = source->addAction(ownIcon, QStringLiteral("Undo"));
    QAction *byShortcut = source->addAction(QStringLiteral("Copy it"));
    byShortcut->setShortcut(QKeySequence::Copy);
    source->addSeparator();
    // The shortcut is present only as text after the tab, not as a QAction shortcut, and has to be
    // recognised from that.
    QAction *byTabText = source->addAction(QStringLiteral("Put back\t") + nativeBinding(QKeySequence::Paste));
    // The mixed case requires the icon name to be matched without regard to case, and the text
    // "Duplicate" gives no other hint of the copy glyph.
    QAction *byIconName = source->addAction(QIcon(new NamedIconEngine(QStringLiteral("Edit-COPY"))),
        QStringLiteral("Duplicate"));
    // The names only label the sources; their rows are reached by index, with the separator at 2,
    // so these are rows 0, 3 and 4.
    Q_UNUSED(plain);
    Q_UNUSED(byTabText);
    Q_UNUSED(byIconName);

    QVERIFY(showTextEditingContextMenu(&edit, source, somewhereOnScreen(), kName));
    VeloraMenu *menu = themedMenuOf(&edit);
    QVERIFY(menu);
    const QList<QAction *> rows = menu->actions();
    const QColor ink = menu->themeColors().textPrimary;

    // A single separator: positions mean nothing, so "Undo" keeps its own icon and shows no shortcut.
    QCOMPARE(rows[0]->icon().cacheKey(), ownIcon.cacheKey());
    QVERIFY(!rows[0]->property("shortcutText").isValid());
    QVERIFY(menu->shortcutTextForAction(rows[0]).isEmpty());

    QCOMPARE(iconImage(rows[1]->icon()), glyphImage(Typography::Icons::Copy, ink));
    // The row's own shortcut is shown, so no standard text is stored.
    QVERIFY(!rows[1]->property("shortcutText").isValid());
    QCOMPARE(menu->shortcutTextForAction(rows[1]), QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText));

    QCOMPARE(iconImage(rows[3]->icon()), glyphImage(Typography::Icons::Paste, ink));
    QCOMPARE(iconImage(rows[4]->icon()), glyphImage(Typography::Icons::Copy, ink));
    // An icon name yields a glyph only; no shortcut text comes with it.
    QVERIFY(!rows[4]->property("shortcutText").isValid());
}

void TextEditingContextMenuTest::ownShortcutTextWinsOverTheStandardBinding()
{
    QLineEdit edit;
    QMenu *source = bareStandardMenu(&edit);
    // In the full standard layout the position would supply a binding for both rows. One brings
    // its own text after a tab and the other a real shortcut, and either has to win.
    source->actions().at(0)->setText(QStringLiteral("Undo\tMy key"));
    source->actions().at(1)->setShortcut(QKeySequence(Qt::Key_F5));
    QVERIFY(showTextEditingContextMenu(&edit, source, somewhereOnScreen(), kName));
    VeloraMenu *menu = themedMenuOf(&edit);
    QVERIFY(menu);
    QCOMPARE(menu->shortcutTextForAction(menu->actions().at(0)), QStringLiteral("My key"));
    QCOMPARE(menu->shortcutTextForAction(menu->actions().at(1)),
        QKeySequence(Qt::Key_F5).toString(QKeySequence::NativeText));
    // The glyph still comes from the position.
    QCOMPARE(iconImage(menu->actions().at(0)->icon()),
        glyphImage(Typography::Icons::Undo, menu->themeColors().textPrimary));
}

void TextEditingContextMenuTest::submenuRowIsAPlainRow()
{
    QLineEdit edit;
    auto *source = new QMenu(&edit);
    QMenu *more = source->addMenu(QStringLiteral("More"));
    more->addAction(QStringLiteral("Inner"));
    // Watches the action that stands for the submenu in its parent, which is the source action
    // behind the row.
    QSignalSpy triggered(more->menuAction(), &QAction::triggered);
    QVERIFY(showTextEditingContextMenu(&edit, source, somewhereOnScreen(), kName));
    VeloraMenu *menu = themedMenuOf(&edit);
    QVERIFY(menu);
    QAction *row = menu->actions().first();
    QVERIFY(!row->menu());
    QVERIFY(menu->itemSubmenuIndicatorGeometry(row).isNull());
    // The row opens nothing, but it still passes its trigger on to the source action, and does so
    // once.
    row->trigger();
    QCOMPARE(triggered.count(), 1);
}

void TextEditingContextMenuTest::emptyMenuStillOpens()
{
    QLineEdit edit;
    QVERIFY(showTextEditingContextMenu(&edit, new QMenu(&edit), somewhereOnScreen(), kName));
    VeloraMenu *menu = themedMenuOf(&edit);
    QVERIFY(menu);
    QVERIFY(menu->actions().isEmpty());
    QTRY_VERIFY(menu->isVisible());
    // Nothing but the cleared background is painted.
    const QImage image = renderWidget(*menu);
    // Every third pixel in both directions is sampled, which for a 60 by 36 image means 20 times
    // 12, or 240 checks.
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            QCOMPARE(qAlpha(image.pixel(x, y)), 0);
    }
}

void TextEditingContextMenuTest::withoutTargetTheMenuHasNoParent()
{
    // Made without a parent, so nothing owns it until the call puts it under the themed menu.
    auto *source = new QMenu;
    source->addAction(QStringLiteral("Only"));
    const QPoint at = somewhereOnScreen();
    QVERIFY(showTextEditingContextMenu(nullptr, source, at, QStringLiteral("Loose")));
    VeloraMenu *menu = nullptr;
    // With no target there is no parent to search from, so the menu is looked up among the
    // top-level widgets. Its separate name keeps it apart from menus of other cases.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("Loose"))
            menu = qobject_cast<VeloraMenu *>(widget);
    }
    QVERIFY(menu);
    QVERIFY(!menu->parent());
    QCOMPARE(source->parent(), menu);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), at - QPoint(16, 12));
    menu->hide();
    // The guard can be set after hiding because the deletion waits for the event loop. Having no
    // parent, the menu has to see to its own deletion.
    QPointer<VeloraMenu> gone = menu;
    QTRY_VERIFY(!gone);
}

void TextEditingContextMenuTest::glyphsFollowTheTargetsTheme()
{
    QWidget window;
    // Set on the window and not on the edit, so the theme has to be picked up through the target's
    // ancestors.
    window.setProperty(velora::kThemeOverrideProperty, QStringLiteral("Dark"));
    auto *edit = new QLineEdit(&window);
    QVERIFY(showTextEditingContextMenu(edit, bareStandardMenu(edit), somewhereOnScreen(), kName));
    VeloraMenu *menu = themedMenuOf(edit);
    QVERIFY(menu);
    QCOMPARE(menu->effectiveTheme(), VeloraElement::Theme::Dark);
    const QColor darkInk = menu->themeColors().textPrimary;
    // Makes sure that the dark colour differs from that of an element without the override;
    // otherwise the glyph comparison would pass with either theme.
    QVERIFY(darkInk != VeloraElement().themeColors().textPrimary);
    QCOMPARE(iconImage(menu->actions().at(3)->icon()), glyphImage(Typography::Icons::Cut, darkInk));
}

ZUZEZUZA_TEST(TextEditingContextMenuTest);
#include "tst_texteditingcontextmenu.moc"
