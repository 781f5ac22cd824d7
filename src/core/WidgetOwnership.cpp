#include "core/WidgetOwnership.h"

#include "moc_WidgetOwnership.cpp"
