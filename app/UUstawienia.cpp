/*
 * Carries the settings window from opening to closing. The constructor wires the lookup tables,
 * builds and translates the pages, then opens the tables and reads the counters. From then on
 * edits and removed rows raise FBylaZmiana, and both closing and the backup button test that flag.
 * Every way of closing by hand passes through done(), which lets zamknijPytajac post and commit
 * through Zapisz, roll back, or keep the window open. The tables share the settings transaction,
 * except the languages, which use the default one, so a commit or rollback has to cover both.
 */
#include "app/UUstawienia.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "app/MainDM.h"
#include "app/UstawieniaLogika.h"
#include "common/Options.h"
#include "common/Slowniki.h"
#include "common/Translate.h"
#include "common/TranslateForm.h"
#include "controls/KXCheckBoxIniFile.h"
#include "controls/KXIniFile.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SignalClose.h"
#include "printing/UEdytor.h"

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// Chooses the answer handed over as the default: No for a Yes/No question, Cancel for one that
// also offers Cancel. The default is therefore never the answer that saves.
MessageAnswer pytaj(QWidget* form, const QString& text, MessageButtons buttons)
{
    return platform::messageService().ask(MessageIcon::Question, form->windowTitle(), text, buttons,
                                          buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel);
}

}  // namespace

// The order of the body matters. Handlers are attached before any table opens, the pages are built
// before TranslateForm looks for their texts, and otworz comes last because it uses the tab
// controls and counter edits made by zbuduj.
TFUstawienia::TFUstawienia(QWidget* owner)
    : QDialog(owner),
      Waluta_IBQ(FMainDM->IBDatabase1, &FMainDM->Ustawienia_IBT, this),
      Jm_IBQ(FMainDM->IBDatabase1, &FMainDM->Ustawienia_IBT, this),
      JmNazwa_IBQ(FMainDM->IBDatabase1, &FMainDM->Ustawienia_IBT, this),
      Platnosc_IBQ(FMainDM->IBDatabase1, &FMainDM->Ustawienia_IBT, this),
      PlatnoscNazwa_IBQ(FMainDM->IBDatabase1, &FMainDM->Ustawienia_IBT, this),
      Vat_IBQ(FMainDM->IBDatabase1, &FMainDM->Ustawienia_IBT, this),
      Jezyk_IBQ(FMainDM->IBDatabase1, nullptr, this)
{
    setObjectName(QStringLiteral("FUstawienia"));
    setWindowTitle(QStringLiteral("ZORVA500"));
    setTextId(this, 1);

    // The lookup tables with their statements; a names table follows its master's row.
    const std::pair<zdb::Dataset*, TSlownik> slowniki[] = {
        {&Waluta_IBQ, TSlownik::Waluta}, {&Jm_IBQ, TSlownik::Jm}, {&JmNazwa_IBQ, TSlownik::JmNazwa},
        {&Platnosc_IBQ, TSlownik::Platnosc}, {&PlatnoscNazwa_IBQ, TSlownik::PlatnoscNazwa},
        {&Vat_IBQ, TSlownik::Vat}};
    for (const auto& [ds, s] : slowniki) TSlowniki::Edycja(*ds, s);
    TSlowniki::KodyJezykow(Jezyk_IBQ);
    Waluta_IBQ.setName(QStringLiteral("Waluta_IBQ"));
    Jm_IBQ.setName(QStringLiteral("Jm_IBQ"));
    JmNazwa_IBQ.setName(QStringLiteral("JmNazwa_IBQ"));
    JmNazwa_IBQ.setMaster(&Jm_IBQ);
    Platnosc_IBQ.setName(QStringLiteral("Platnosc_IBQ"));
    PlatnoscNazwa_IBQ.setName(QStringLiteral("PlatnoscNazwa_IBQ"));
    PlatnoscNazwa_IBQ.setMaster(&Platnosc_IBQ);
    Vat_IBQ.setName(QStringLiteral("Vat_IBQ"));
    Jezyk_IBQ.setName(QStringLiteral("Jezyk_IBQ"));

    // Built-in units are neither edited nor deleted.
    auto odmowJm = [](zdb::Dataset& ds) {
        // Throwing AbortOperation stops the edit or deletion without a message; Zapisz and the
        // click handlers catch it silently.
        if (JmWbudowana(ds.field(QStringLiteral("JM")).asString())) throw zdb::AbortOperation();
    };
    Jm_IBQ.beforeEdit = odmowJm;
    Jm_IBQ.beforeDelete = odmowJm;
    Jm_IBQ.onPostError = [](zdb::Dataset& ds, zdb::DbError& e) {
        // Only the text is replaced here. Fail passes the error on, and the caller shows it, as
        // the last catch block in Zapisz does.
        e.setMessage(BladZapisuJm(e.message(), ds.name()));
        return zdb::Dataset::ErrorAction::Fail;
    };
    Platnosc_IBQ.onPostError = [](zdb::Dataset& ds, zdb::DbError& e) {
        e.setMessage(BladZapisuPlatnosci(e.message(), ds.name()));
        return zdb::Dataset::ErrorAction::Fail;
    };
    Waluta_IBQ.onPostError = [this](zdb::Dataset&, zdb::DbError& e) {
        // The currency error is shown at once, so the handler answers Abort where units and
        // payment kinds answer Fail after rewording the message.
        blad(BladZapisuWaluty(e.message()));
        return zdb::Dataset::ErrorAction::Abort;
    };
    auto bladUsuwania = [this](zdb::Dataset&, zdb::DbError& e) {
        blad(BladUsuwania(e.message()));
        return zdb::Dataset::ErrorAction::Abort;
    };
    Waluta_IBQ.onDeleteError = bladUsuwania;
    Jm_IBQ.onDeleteError = bladUsuwania;
    Platnosc_IBQ.onDeleteError = bladUsuwania;
    Vat_IBQ.onDeleteError = bladUsuwania;
    // A name row takes its master's key; the master is posted first.
    JmNazwa_IBQ.beforeInsert = [this](zdb::Dataset&) { if (Jm_IBQ.isEditing()) Jm_IBQ.post(); };
    // The new row is given the unit's key before the user types anything. The beforeInsert handler
    // has already posted a unit still being edited, so the key copied here is the stored one.
    JmNazwa_IBQ.onNewRecord = [this](zdb::Dataset& ds) {
        ds.field(QStringLiteral("JM")).setValue(Jm_IBQ.field(QStringLiteral("JM")).value());
    };
    // Same arrangement as for the unit names, with PLATNOSC_SYMBOL as the linking key.
    PlatnoscNazwa_IBQ.beforeInsert = [this](zdb::Dataset&) { if (Platnosc_IBQ.isEditing()) Platnosc_IBQ.post(); };
    PlatnoscNazwa_IBQ.onNewRecord = [this](zdb::Dataset& ds) {
        ds.field(QStringLiteral("PLATNOSC_SYMBOL")).setValue(Platnosc_IBQ.field(QStringLiteral("PLATNOSC_SYMBOL")).value());
    };
    // Rates and currencies are read again after a post (the base currency may change).
    Waluta_IBQ.afterPost = [](zdb::Dataset& ds) { FMainDM->DBRefresh(ds, QStringLiteral("WALUTA")); };
    Vat_IBQ.afterPost = [](zdb::Dataset& ds) { FMainDM->DBRefresh(ds, QStringLiteral("VAT")); };

    zbuduj();
    TranslateForm(this);
    otworz();
}

TFUstawienia::~TFUstawienia() = default;

void TFUstawienia::blad(const QString& text)
{
    platform::messageService().show(MessageIcon::Error, windowTitle(), text);
}

// Marks the window as changed when a dataset enters an editing state or loses a row. The window is
// the context object of both connections, so they end with it; this matters for the datasets of
// FMainDM, which the window does not own.
void TFUstawienia::sledz(zdb::Dataset& ds)
{
    connect(&ds, &zdb::Dataset::stateChanged, this, [this, p = &ds] {
        if (p->isEditing()) FBylaZmiana = true;
    });
    connect(&ds, &zdb::Dataset::rowRemoved, this, [this] { FBylaZmiana = true; });
}

// Opens the data and sets the starting state. Each master is opened before its names table, and
// the languages come first because the names grids offer them as a pick list.
void TFUstawienia::otworz()
{
    PageControl1->setCurrentIndex(0);
    PageControl2->setCurrentIndex(0);
    Jezyk_IBQ.open();
    Waluta_IBQ.open();
    Jm_IBQ.open();
    JmNazwa_IBQ.open();
    Vat_IBQ.open();
    Platnosc_IBQ.open();
    PlatnoscNazwa_IBQ.open();
    for (Licznik& l : liczniki) {
        l.odczytany = FMainDM->GetGen(QString::fromLatin1(l.generator), 0);
        l.wartosc = l.odczytany;
        l.edit->setText(QString::number(l.odczytany));
        // Cleared after setText, so that filling the edit does not leave the counter marked as
        // typed by the user.
        l.zmieniony = false;
    }
    // Tracking starts only once everything is open. The two datasets of the main data module are
    // included because their edits belong to the same save question.
    for (zdb::Dataset* ds : {&FMainDM->Ustawienia_IBQ, &FMainDM->Jezyk_IBQ, &Waluta_IBQ, &Jm_IBQ, &JmNazwa_IBQ,
                             &Platnosc_IBQ, &PlatnoscNazwa_IBQ, &Vat_IBQ})
        sledz(*ds);
    FBylaZmiana = false;
    // The INI check boxes load their values from the user INI.
    auto* ini = new TKXIniFile(this);
    // The INI object needs its file name and must be active before the loop below makes the check
    // boxes read from it.
    ini->setFileName(UserIniPath());
    ini->setActive(true);
    // Finds the boxes by type among all descendants, so a box added to a page needs no
    // registration here, provided the page is already in the window.
    for (TKXCheckBoxInifile* c : findChildren<TKXCheckBoxInifile*>()) {
        c->setIniFileSource(ini);
        c->loadFromIniFile();
    }
}

// On success the number goes into wartosc, which Zapisz later writes. On refusal wartosc stays as
// it was: with 12 accepted earlier and "abc" typed, the edit shows 12 again and the result is
// false.
bool TFUstawienia::LicznikWpisany(Licznik& l)
{
    if (const auto v = LiczbaPola(l.edit->text(), 0, kMaxLicznik)) {
        l.wartosc = *v;
        return true;
    }
    // The old value comes back before the message, so leaving the edit for
    // the message box does not refuse it again.
    l.edit->setText(QString::number(l.wartosc));
    blad(BladLiczby(l.etykieta ? l.etykieta->text() : QString(), 0, kMaxLicznik));
    return false;
}

// Works in three stages: check the typed counters, post and commit the rows, then write the
// counters. A refused counter returns before anything is posted, so the user can correct it with
// all edits still pending.
bool TFUstawienia::Zapisz()
{
    // A counter is set only to a whole number the edit accepted.
    for (Licznik& l : liczniki)
        if (l.zmieniony && !LicznikWpisany(l)) return false;
    try {
        // Payment kinds and units are posted before their names, since a name row refers to its
        // master's key.
        for (zdb::Dataset* ds : {&FMainDM->Ustawienia_IBQ, &FMainDM->Jezyk_IBQ, &Waluta_IBQ, &Platnosc_IBQ,
                                 &PlatnoscNazwa_IBQ, &Jm_IBQ, &JmNazwa_IBQ, &Vat_IBQ})
            if (ds->isEditing()) ds->post();
        // A retaining commit keeps the transaction going, so the open datasets stay usable if the
        // window remains on screen, for example when the backup form is cancelled after saving.
        FMainDM->Ustawienia_IBT.commitRetaining();
        // The languages live in the default transaction: they are saved with the settings.
        FMainDM->IBTransaction1.commitRetaining();
        // Generators of an InterBase or Firebird database are outside transaction control, so a
        // rollback would not take a new value back. That is why they are set only after both
        // commits succeeded.
        for (Licznik& l : liczniki) {
            if (!l.zmieniony) continue;
            const QString gen = QString::fromLatin1(l.generator);
            const qint64 wpisany = l.wartosc;   // checked when it was typed
            // The counter is read again because another user may have taken numbers while the
            // window was open. The decision compares three values: the one first read, the one
            // typed and the one current now.
            const qint64 obecny = FMainDM->GetGen(gen, 0);
            bool ustaw = false;
            switch (DecyzjaLicznika(l.odczytany, wpisany, obecny)) {
            case LicznikZapis::Pomin: break;
            case LicznikZapis::Ustaw: ustaw = true; break;
            case LicznikZapis::Zapytaj:
                ustaw = platform::messageService().ask(
                            platform::MessageIcon::Warning, windowTitle(),
                            PytanieLicznika(l.nazwa, obecny, wpisany), platform::MessageButtons::YesNo,
                            platform::MessageAnswer::No) == platform::MessageAnswer::Yes;
                break;
            }
            if (ustaw) {
                // Set below numbers already given, the next documents would be refused as duplicates.
                const qint64 najwyzszy = NajwyzszyNumerLicznika(
                    FMainDM->IBDatabase1, FMainDM->IBTransaction1, gen,
                    [](const QString& k) { return FMainDM->Ustawienia_IBQ.field(k).value(); });
                // A second question, separate from the one above. With 57 as the highest number
                // used, typing 50 asks again, while typing 57 or more does not. Any answer but Yes
                // leaves the counter alone.
                if (wpisany < najwyzszy)
                    ustaw = platform::messageService().ask(
                                platform::MessageIcon::Warning, windowTitle(),
                                PytanieNumeruWUzyciu(l.nazwa, najwyzszy, wpisany), platform::MessageButtons::YesNo,
                                platform::MessageAnswer::No) == platform::MessageAnswer::Yes;
            }
            // The cast keeps the value only while kMaxLicznik fits in an int; LicznikWpisany
            // enforces that upper limit.
            if (ustaw) FMainDM->SetGen(gen, static_cast<int>(wpisany));
            // The edit ends up showing what the database holds. If 10 was read, 5 typed, 12 is
            // current and the user declines, the edit shows 12, and that becomes the base for the
            // next comparison.
            l.odczytany = ustaw ? wpisany : obecny;
            l.wartosc = l.odczytany;
            l.edit->setText(QString::number(l.odczytany));
            l.zmieniony = false;
        }
    } catch (const zdb::AbortOperation&) {
        // An aborted operation gets no message here; the window stays open with its changes.
        return false;
    } catch (const std::exception& e) {
        blad(platform::errorText(e));
        // Drops the language and currency rows being edited, so the next attempt does not post
        // them again.
        if (FMainDM->Jezyk_IBQ.isEditing()) FMainDM->Jezyk_IBQ.cancel();
        if (Waluta_IBQ.isEditing()) Waluta_IBQ.cancel();
        return false;
    }
    FBylaZmiana = false;
    return true;
}

// Posts a pending edit, works out the new flag of the clicked rate, stores it through TSlowniki in
// the settings transaction and reloads the grid on the same rate.
void TFUstawienia::VatDefKlik()
{
    if (Vat_IBQ.isEmpty()) return;
    // A rate still being added is not posted by a click on its flag.
    if (Vat_IBQ.state() == zdb::Dataset::State::Insert) return;
    try {
        if (Vat_IBQ.isEditing()) Vat_IBQ.post();
        std::vector<int> defs;
        const int def = Vat_IBQ.fieldIndex(QStringLiteral("DEF"));
        // Collects the present flags in row order. recNo is used as an index into this list, so it
        // has to be counted from zero.
        for (int r = 0; r < Vat_IBQ.recordCount(); ++r) defs.push_back(Vat_IBQ.valueAt(r, def).toInt());
        const int biezacy = Vat_IBQ.recNo();
        const bool domyslny = DefVatPoKliknieciu(defs, biezacy)[static_cast<size_t>(biezacy)] == 1;
        TSlowniki(FMainDM->IBDatabase1, &FMainDM->Ustawienia_IBT)
            .UstawDomyslny(TSlownik::Vat, Vat_IBQ.field(QStringLiteral("VAT")).value(), domyslny);
        FMainDM->DBRefresh(Vat_IBQ, QStringLiteral("VAT"));
        // Set by hand, because the flag is written by TSlowniki and not by an edit of Vat_IBQ that
        // sledz would notice.
        FBylaZmiana = true;
    } catch (const zdb::AbortOperation&) {
    } catch (const std::exception& e) {
        blad(platform::errorText(e));
    }
}

// Follows the same path as VatDefKlik but ignores the present flags. With four rows and the third
// clicked, the rule receives four zeros and position 2, so only the position decides.
void TFUstawienia::PlatnoscDefKlik()
{
    if (Platnosc_IBQ.isEmpty()) return;
    try {
        if (Platnosc_IBQ.isEditing()) Platnosc_IBQ.post();
        const int biezacy = Platnosc_IBQ.recNo();
        const std::vector<int> nowe =
            DefPlatnosciPoKliknieciu(std::vector<int>(static_cast<size_t>(Platnosc_IBQ.recordCount()), 0), biezacy);
        TSlowniki(FMainDM->IBDatabase1, &FMainDM->Ustawienia_IBT)
            .UstawDomyslny(TSlownik::Platnosc, Platnosc_IBQ.field(QStringLiteral("PLATNOSC_SYMBOL")).value(),
                           nowe[static_cast<size_t>(biezacy)] == 1);
        FMainDM->DBRefresh(Platnosc_IBQ, QStringLiteral("PLATNOSC_SYMBOL"));
        FBylaZmiana = true;
    } catch (const zdb::AbortOperation&) {
    } catch (const std::exception& e) {
        blad(platform::errorText(e));
    }
}

void TFUstawienia::TekstClick(const QString& field, int typ, const QString& przycisk)
{
    // Builds the caption from the page and the button, without the accelerator mark: page "Oferta"
    // and button "&Stopka" give "Oferta > Stopka".
    const QString caption = PageControl2->tabText(PageControl2->currentIndex()) + QStringLiteral(" > ") +
                            QString(przycisk).remove(QLatin1Char('&'));
    // An installed hook replaces the built-in editor completely, including the change flag, which
    // the hook's owner then sets through OznaczZmiane.
    if (onTekst) {
        onTekst(field, typ, caption);
        return;
    }
    // The editor works on the current language row, so without languages there is nothing to open.
    if (FMainDM->Jezyk_IBQ.isEmpty()) return;
    if (PokazEdytor(this, FMainDM->Jezyk_IBQ, field, static_cast<TTypEdytor>(typ), caption) == QDialog::Accepted)
        FBylaZmiana = true;
}

// Pending changes must be saved before the backup form opens. Both No and Cancel stop here, and so
// does a failed save.
void TFUstawienia::BackupClick()
{
    if (!onBackup) return;
    if (FBylaZmiana) {
        if (pytaj(this, Translate(QStringLiteral("Zapisać zmiany?"), 72), MessageButtons::YesNoCancel) != MessageAnswer::Yes)
            return;
        if (!Zapisz()) return;
    }
    if (onBackup(this)) {
        // A backup or restore ran: the window is done; the program reconnects.
        m_wynik = true;
        // Together with the direct call of QDialog::done this skips the save question, which would
        // need the connection that the service has closed.
        m_zamykanie = true;
        QDialog::done(QDialog::Accepted);
    }
}

// Answers whether the window may close. A failed save or Cancel gives false and leaves it open.
bool TFUstawienia::zamknijPytajac()
{
    // Taking the focus away and committing the data edits moves text still being typed into the
    // datasets. It has to happen before FBylaZmiana is tested, or the last typed value could be
    // lost without a question.
    PageControl1->setFocus();
    for (auto* e : findChildren<platform::DBLineEdit*>()) e->commit();
    for (auto* e : findChildren<platform::DBMemo*>()) e->commit();
    if (!FBylaZmiana) return true;
    // Ending on a signal asks nothing: the unsaved edits are rolled back.
    switch (platform::closingOnSignal() ? MessageAnswer::No
                                        : pytaj(this, Translate(QStringLiteral("Zapisać zmiany?"), 72),
                                                MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        if (!Zapisz()) return false;
        m_wynik = true;
        return true;
    case MessageAnswer::No:
        // Open edits are cancelled first, so no dataset is left in an editing state when its
        // transaction is rolled back.
        for (zdb::Dataset* ds : {&FMainDM->Jezyk_IBQ, &Waluta_IBQ, &FMainDM->Ustawienia_IBQ, &Jm_IBQ, &JmNazwa_IBQ,
                                 &Platnosc_IBQ, &PlatnoscNazwa_IBQ, &Vat_IBQ})
            if (ds->isEditing()) ds->cancel();
        try {
            FMainDM->Ustawienia_IBT.rollbackRetaining();
            FMainDM->IBTransaction1.rollbackRetaining();
            // These two datasets belong to the main data module and stay in use after the window
            // is gone, so they are read again to drop the discarded values.
            FMainDM->Ustawienia_IBQ.reopen();
            FMainDM->Jezyk_IBQ.reopen();
        } catch (const std::exception& e) {
            blad(platform::errorText(e));
        }
        // The window closes even if the rollback reported an error; m_wynik stays untouched, so
        // nothing is reported as saved.
        return true;
    default:
        return false;
    }
}

// The result passed in counts only when closing is already under way. Otherwise m_wynik decides,
// so a caller cannot get Accepted merely by asking for it.
void TFUstawienia::done(int result)
{
    if (m_zamykanie) {
        QDialog::done(result);
        return;
    }
    if (!zamknijPytajac()) return;
    m_zamykanie = true;
    QDialog::done(m_wynik ? QDialog::Accepted : QDialog::Rejected);
}

void TFUstawienia::reject()
{
    done(QDialog::Rejected);
}

void TFUstawienia::closeEvent(QCloseEvent* e)
{
    if (m_zamykanie) {
        QDialog::closeEvent(e);
        return;
    }
    // The event is refused because done() closes the window itself once the user has agreed; if
    // the user cancels, the window simply stays.
    e->ignore();
    done(QDialog::Rejected);
}

bool PokazUstawienia(QWidget* owner, const std::function<void(TFUstawienia&)>& przedPokazaniem)
{
    TFUstawienia f(owner);
    // Called on the finished window before it is shown, which is the place to install hooks such
    // as onBackup.
    if (przedPokazaniem) przedPokazaniem(f);
    return f.exec() == QDialog::Accepted;
}

bool PolaczPonownie(TFMainDM& dm)
{
    for (;;) {
        try {
            // The connection is tested on each round, so when only openTables failed, the retry
            // does not connect a second time.
            if (!dm.IBDatabase1.connected()) dm.IBDatabase1.connect();
            dm.openTables();
            return true;
        } catch (const std::exception& e) {
            const auto a = platform::messageService().ask(
                MessageIcon::Error, QStringLiteral("ZORVA500"),
                QString::fromUtf8(e.what()) + QStringLiteral("\r\r") +
                    Translate(QStringLiteral("Połączyć ponownie z bazą danych?"), 9550),
                MessageButtons::YesNo, MessageAnswer::Yes);
            if (a != MessageAnswer::Yes) return false;
        }
    }
}
