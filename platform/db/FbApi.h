#pragma once
// Internal access to the Firebird object API shared by the files of the layer.

#include <firebird/Interface.h>
#include <QString>
#include <QStringList>

#include "platform/db/DbError.h"

namespace zdb::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

// Converts a status vector into a DbError with the full text and codes.
[[noreturn]] void raise(Firebird::IStatus* status);
[[noreturn]] void raise(const Firebird::FbException& e);

// A status wrapper that throws Firebird::FbException; callers convert with raise().
class Status {
public:
    Status() : m_status(master()->getStatus()), m_wrapper(m_status) {}
    ~Status() { m_status->dispose(); }
    Firebird::ThrowStatusWrapper* operator&() { return &m_wrapper; }
    Firebird::ThrowStatusWrapper* get() { return &m_wrapper; }

private:
    Firebird::IStatus* m_status;
    Firebird::ThrowStatusWrapper m_wrapper;
};

// Runs f(statusWrapper*) and turns any Firebird exception into a DbError.
template <typename F>
auto call(F&& f)
{
    Status st;
    try {
        return f(st.get());
    } catch (const Firebird::FbException& e) {
        raise(e);
    }
}

// Takes SIGINT, SIGTERM and SIGHUP back from the client library for the handler set
// with setShutdownSignalHandler (nothing when none is set).
void reclaimShutdownSignals();

// True for a name usable as an SQL identifier (generators, savepoints) without quoting.
bool isPlainIdentifier(const QString& name);

// Makes sure the embedded engine has a lock folder this account can use: the
// shared one when it is usable, else the first usable folder of the account's
// own (runtime folder, cache folder, /tmp/zorva500-firebird-<uid>), set in
// FIREBIRD_LOCK before the engine starts.
void prepareEmbeddedEnvironment();
// The parts of that choice: an empty answer means the shared folder is used.
QString sharedLockDir();
QStringList ownLockDirCandidates();
QString chooseLockDir(const QString& shared, const QStringList& ownCandidates);
// The installed engine's folder (empty when none is found), and the making of
// an engine folder `own` of this account that links it and sets the shared
// mode; false when `own` cannot be made or is not this account's alone.
QString systemEngineRoot();
bool makeSharedModeRoot(const QString& systemRoot, const QString& own);

}  // namespace zdb::fb
