// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "AccessibleRoles.h"

#include "AboutUnit.h"
#include "PlayerUnit.h"
#include "ProgressUnit.h"
#include "ReaderNews.h"
#include "ResultsUnit.h"
#include "VeskUnit.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// Qt asks this factory for an accessible interface; returning nullptr leaves the object to Qt's
// other factories or its default handling.
QAccessibleInterface *programAccessible(const QString &className, QObject *object)
{
    // The list is built once, on the first call, from the meta-object class names, so it follows
    // any renaming of these classes.
    static const QStringList windows = {
        QLatin1String(TVESKForm::staticMetaObject.className()),
        QLatin1String(TPlayerForm::staticMetaObject.className()),
        QLatin1String(TResultsForm::staticMetaObject.className()),
        QLatin1String(TProgressForm::staticMetaObject.className()),
        QLatin1String(TAboutForm::staticMetaObject.className()),
    };
    // Objects that are not widgets are turned away before the static cast.
    if (!object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (windows.contains(className))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String(ReaderNews::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

} // namespace

void InstallAccessibleRoles()
{
    QAccessible::installFactory(programAccessible);
}
