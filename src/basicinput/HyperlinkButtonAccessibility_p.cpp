/*
 * Answers the questions of assistive technology about a hyperlink button, reading texts, state
 * flags and the link target from the button on each request. The button's constructor calls the
 * initialize function, which installs the factory that builds the interface. The press action goes
 * through click() and so reaches the same code as a mouse click. The notify functions send events
 * when the URL or the visited mark changes, with the URL in the same encoded form that
 * anchorTarget() returns.
 */
#include "basicinput/HyperlinkButtonAccessibility_p.h"

#include "basicinput/HyperlinkButton.h"
#include "basicinput/HyperlinkButton_p.h"
#include "core/AccessibilityFactory_p.h"
#include "core/ValueAccessibleAdapter_p.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeySequence>

namespace velora::basicinput::detail {

namespace {

const char kContext[] = "HyperlinkButtonAccessibility";

// In a state change event a set bit means that the flag changed, not that it is now on. The same
// value therefore serves when a link becomes visited and when that is forgotten.
QAccessible::State traversedOnly()
{
    QAccessible::State changed;
    changed.traversed = true;
    return changed;
}

} // namespace

HyperlinkButtonAccessible::HyperlinkButtonAccessible(HyperlinkButton *button)
    : QAccessibleWidget(button, QAccessible::Link)
{ }

// Gives null once the widget is gone, because object() is null then; the callers test for it.
HyperlinkButton *HyperlinkButtonAccessible::button() const
{
    return qobject_cast<HyperlinkButton *>(object());
}

bool HyperlinkButtonAccessible::isValid() const
{
    const HyperlinkButton *link = button();
    return link && link->url().isValid();
}

QString HyperlinkButtonAccessible::text(QAccessible::Text t) const
{
    // Text the base class finds, such as an accessible name set on the widget, wins over the
    // values derived from the button below.
    const QString own = QAccessibleWidget::text(t);
    if (!own.isEmpty())
        return own;
    const HyperlinkButton *link = button();
    if (!link)
        return QString();
    switch (t) {
    case QAccessible::Name:
        return stripMnemonic(link->text());
    case QAccessible::Value:
        return link->url().toString(QUrl::FullyEncoded);
    case QAccessible::Accelerator:
        return link->shortcut().toString(QKeySequence::PortableText);
    default:
        return QString();
    }
}

QAccessible::State HyperlinkButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const HyperlinkButton *link = button();
    if (!link)
        return state;
    state.focusable = link->isEnabled() && link->focusPolicy() != Qt::NoFocus;
    state.focused = link->hasFocus();
    state.pressed = link->isDown();
    state.linked = true;
    // The visited mark has no public getter, so it is read through the friend declaration in
    // HyperlinkButton.
    state.traversed = link->d_ptr->visited;
    return state;
}

void *HyperlinkButtonAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast moves the pointer to the second base class. Returning plain this as void * would
    // give the caller the wrong address.
    if (type == QAccessible::HyperlinkInterface)
        return static_cast<QAccessibleHyperlinkInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QStringList HyperlinkButtonAccessible::actionNames() const
{
    const HyperlinkButton *link = button();
    if (link && link->isEnabled())
        return { pressAction() };
    return {};
}

void HyperlinkButtonAccessible::doAction(const QString &actionName)
{
    HyperlinkButton *link = button();
    // The enabled state is tested again here, because it may have changed since the client read
    // actionNames().
    if (actionName == pressAction() && link && link->isEnabled())
        link->click();
}

QStringList HyperlinkButtonAccessible::keyBindingsForAction(const QString &actionName) const
{
    if (actionName == pressAction())
        return { QStringLiteral("Space"), QStringLiteral("Enter") };
    return {};
}

QString HyperlinkButtonAccessible::localizedActionName(const QString &name) const
{
    if (name == pressAction())
        return QCoreApplication::translate(kContext, "Open link");
    return QAccessibleWidget::localizedActionName(name);
}

QString HyperlinkButtonAccessible::localizedActionDescription(const QString &name) const
{
    if (name == pressAction())
        return QCoreApplication::translate(kContext, "Opens the link target");
    return QAccessibleWidget::localizedActionDescription(name);
}

QString HyperlinkButtonAccessible::anchor() const
{
    const HyperlinkButton *link = button();
    return link ? stripMnemonic(link->text()) : QString();
}

QString HyperlinkButtonAccessible::anchorTarget() const
{
    const HyperlinkButton *link = button();
    return link ? link->url().toString(QUrl::FullyEncoded) : QString();
}

int HyperlinkButtonAccessible::startIndex() const
{
    return 0;
}

// The range covers the text without its mnemonic marker: "&Help" gives the anchor "Help" and the
// range 0 to 4. A vanished button gives an empty anchor and therefore 0.
int HyperlinkButtonAccessible::endIndex() const
{
    return int(anchor().size());
}

void initializeHyperlinkButtonAccessibility(HyperlinkButton *button)
{
    // The initializer of a local static runs once, so later buttons skip the installation.
    static const bool installed = [] {
        velora::accessibility::detail::installAccessibilityFactory(hyperlinkButtonAccessibilityFactory);
        return true;
    }();
    Q_UNUSED(installed);
    if (!button)
        return;
    // The Link role tells this file's interface from one built earlier for the same button.
    if (velora::accessibility::detail::dropInterfaceBuiltTooEarly(
            button, [](QAccessibleInterface *iface) { return iface->role() == QAccessible::Link; }))
        QAccessible::queryAccessibleInterface(button);
}

// The cast accepts subclasses of HyperlinkButton too. Null for other objects leaves them to other
// factories.
QAccessibleInterface *hyperlinkButtonAccessibilityFactory(const QString &, QObject *object)
{
    if (auto *button = qobject_cast<HyperlinkButton *>(object))
        return new HyperlinkButtonAccessible(button);
    return nullptr;
}

void notifyHyperlinkButtonAccessibilityVisited(HyperlinkButton *button)
{
    velora::accessibility::detail::notifyValueAccessibilityState(button, traversedOnly());
}

void notifyHyperlinkButtonAccessibilityUrlChanged(HyperlinkButton *button, bool wasVisited)
{
    if (!button)
        return;
    velora::accessibility::detail::notifyValueAccessibilityValue(
        button, button->url().toString(QUrl::FullyEncoded));
    // The button has already dropped its visited mark when this runs, so the old value has to come
    // in as an argument.
    if (wasVisited)
        velora::accessibility::detail::notifyValueAccessibilityState(button, traversedOnly());
}

QString stripMnemonic(const QString &text)
{
    QString result;
    result.reserve(text.size());
    // In "A&&&B" the first two ampersands give one and are both consumed, the third is dropped as
    // a marker, and the result is "A&B". Without the extra step of i, the second ampersand would
    // be read again as the start of a new pair.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&')) {
            result.append(text.at(i));
            continue;
        }
        // "&&" is a literal ampersand; a single "&" only marks the next character.
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
            result.append(QLatin1Char('&'));
            ++i;
        }
    }
    return result;
}

} // namespace velora::basicinput::detail
