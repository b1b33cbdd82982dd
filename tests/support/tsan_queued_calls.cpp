// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers

// Built into the suites of the parts that run threads, under ThreadSanitizer
// only. Qt from Debian is not built with it, so it cannot see the lock by
// which Qt hands a queued call to the thread of its receiver: it would take
// the values that every lambda passed to QMetaObject::invokeMethod captures
// for a race between the thread that made the lambda and the one that runs
// it, or not, as the two threads happen to meet. This tells it of that
// hand-off: every queued call releases one token, and the delivery of every
// event acquires it. That joins more threads than Qt does (a delivery comes
// after every call queued before it, to whichever thread), so a race between
// two threads that only ever talk through a third can go unseen; a race
// between a thread and the one it hands work to is still found.
#include <QCoreApplication>
#include <QObject>

#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

namespace {

char handOff;

bool acquireOnDelivery(void **)
{
    __tsan_acquire(&handOff);
    return false; // the event goes on to its receiver
}

const bool registered = QInternal::registerCallback(QInternal::EventNotifyCallback, acquireOnDelivery);

} // namespace

// Our libraries are linked into the suite statically, so their calls reach
// this definition, which passes them on to Qt's own.
bool QMetaObject::invokeMethodImpl(QObject *object, QtPrivate::QSlotObjectBase *slot, Qt::ConnectionType type,
                                   void *ret)
{
    using Qts = bool (*)(QObject *, QtPrivate::QSlotObjectBase *, Qt::ConnectionType, void *);
    static const auto qts = reinterpret_cast<Qts>(
        ::dlsym(RTLD_NEXT,
                "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv"));
    __tsan_release(&handOff);
    return qts(object, slot, type, ret);
}
