#pragma once

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace velora::windowing::detail {

/// Calls onThemeUpdated() on every element among @p root's descendants, depth first; @p root itself
/// is left out. Widgets handed to the window chrome may have been built under another theme.
void refreshElementDescendants(QWidget *root);

} // namespace velora::windowing::detail
