#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QAccessibleWidget>

namespace velora::status_info {
class InfoBar;
class Shimmer;
} // namespace velora::status_info

namespace velora::status_info::detail {

/// The action name by which assistive technology closes an info bar.
extern const QString infoBarDismissActionName;

/*!
    An info bar as assistive technology sees it: a notification named by its content and described
    by its severity, whose children are only its action widget and close button.
*/
class InfoBarAccessible : public QAccessibleWidget
{
public:
    explicit InfoBarAccessible(InfoBar *bar);

    QAccessibleInterface *focusChild() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QString localizedActionName(const QString &actionName) const override;
    QString localizedActionDescription(const QString &actionName) const override;

    /// The action widget and the close button, each while it exists and is visible; none while closed.
    QList<QWidget *> semanticChildren() const;

private:
    InfoBar *bar() const;
};

/// A loading placeholder: an animation that is busy while active.
class ShimmerAccessible : public QAccessibleWidget
{
public:
    explicit ShimmerAccessible(Shimmer *shimmer);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;

private:
    Shimmer *shimmer() const;
};

/// Installs the factory of the info bar and shimmer interfaces, once per process.
void ensureStatusPresentationAccessibilityFactory();
QAccessibleInterface *statusPresentationAccessibilityFactory(const QString &key, QObject *object);

QString infoBarDismissAccessibleName();
/// The translated severity word; empty for a value outside Informational..Error.
QString severityText(int severity);
/// "title: message", or whichever of the two is set.
QString infoBarContentText(const InfoBar *bar);

void notifyInfoBarAccessibilityOpenChanged(InfoBar *bar);
void notifyInfoBarAccessibilityContentChanged(InfoBar *bar);
void notifyInfoBarAccessibilitySeverityChanged(InfoBar *bar);
void notifyInfoBarAccessibilityDismissChanged(InfoBar *bar);
void notifyInfoBarAccessibilityStructureChanged(InfoBar *bar);
void notifyInfoBarAccessibilityEnabledChanged(InfoBar *bar);

void notifyShimmerAccessibilityActiveChanged(Shimmer *shimmer);
void notifyShimmerAccessibilityAnimationChanged(Shimmer *shimmer);
void notifyShimmerAccessibilityEnabledChanged(Shimmer *shimmer);

} // namespace velora::status_info::detail
