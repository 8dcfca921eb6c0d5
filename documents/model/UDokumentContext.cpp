/*
 * Gives document code one object through which it reaches the connection, lookup queries, settings
 * and savepoints. The constructor keeps the datasets it is handed and creates the missing ones;
 * settings and languages open on first access. The currency lookups share one query, and the VAT
 * and payment defaults share another, so read what a lookup left there before starting the next.
 * DBRefresh and ZamienPozycje reopen a list and then look for the row to stand on.
 */
#include "documents/model/UDokumentContext.h"

#include <QStringList>

#include "common/Slowniki.h"
#include "documents/model/DokumentSql.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/MessageService.h"

namespace {

// `own` stays null when a dataset is given, and the constructor tests that to decide whether to
// set the SQL. The owning pointers must stay declared before the raw ones in the class, because
// this fills them while the raw ones are being initialized.
zdb::Dataset* useOrCreate(zdb::Dataset* given, std::unique_ptr<zdb::Dataset>& own, zdb::Database& db,
                          const QString& name)
{
    if (given) return given;
    own = std::make_unique<zdb::Dataset>(db);
    own->setName(name);
    return own.get();
}

}  // namespace

TDokumentMainServices::TDokumentMainServices(zdb::Database& db, zdb::Dataset* ustawienia, zdb::Dataset* jezyk,
                                             zdb::Dataset* ibQuery1, zdb::Dataset* kursWal)
    : m_db(db),
      m_ustawienia(useOrCreate(ustawienia, m_ownUstawienia, db, QStringLiteral("Ustawienia_IBQ"))),
      m_jezyk(useOrCreate(jezyk, m_ownJezyk, db, QStringLiteral("Jezyk_IBQ"))),
      m_ibQuery1(useOrCreate(ibQuery1, m_ownQuery1, db, QStringLiteral("IBQuery1"))),
      m_kursWal(useOrCreate(kursWal, m_ownKursWal, db, QStringLiteral("KursWal_IBQ")))
{
    if (m_ownUstawienia) m_ownUstawienia->setSql(sqlUstawienia());
    if (m_ownJezyk) TSlowniki::Lista(*m_ownJezyk, TSlownik::Jezyk);
}

// Defined here because the header only forward-declares Dataset, and unique_ptr needs the complete
// type to delete it.
TDokumentMainServices::~TDokumentMainServices() = default;

zdb::Transaction& TDokumentMainServices::IBTransaction1() const
{
    return m_db.defaultTransaction();
}

zdb::Dataset& TDokumentMainServices::Ustawienia_IBQ() const
{
    if (!m_ustawienia->isOpen()) m_ustawienia->open();
    return *m_ustawienia;
}

zdb::Dataset& TDokumentMainServices::Jezyk_IBQ() const
{
    if (!m_jezyk->isOpen()) {
        m_jezyk->open();
        // Done only on opening, so a language row selected later is kept.
        if (!m_jezyk->locate(QStringLiteral("DEF"), 1)) m_jezyk->first();
    }
    return *m_jezyk;
}

QVariant TDokumentMainServices::Ustawienie(const QString& column) const
{
    zdb::Dataset& u = Ustawienia_IBQ();
    if (u.isEmpty()) return QVariant();
    return u.field(column).value();
}

QString TDokumentMainServices::WybranyJezyk()
{
    zdb::Dataset& j = Jezyk_IBQ();
    return j.isEmpty() ? QString() : j.field(QStringLiteral("JEZYK")).asString();
}

QString TDokumentMainServices::WalutaPodstawowa()
{
    return TSlowniki::WalutaPodstawowa(*m_kursWal);
}

QString TDokumentMainServices::WalutaKlienta(int klientId)
{
    return TSlowniki::WalutaKlienta(*m_kursWal, klientId);
}

int TDokumentMainServices::GetGen(const QString& aName, int step)
{
    // Read from rdb$database (one row), so the generator moves by exactly one step.
    return static_cast<int>(m_db.genId(aName, step, &IBTransaction1()));
}

double TDokumentMainServices::DajKursWal(const QString& waluta)
{
    return TSlowniki::KursWaluty(*m_kursWal, waluta);
}

double TDokumentMainServices::VatDef()
{
    return TSlowniki::VatDomyslny(*m_ibQuery1);
}

QString TDokumentMainServices::PlatnoscDomyslna()
{
    return TSlowniki::PlatnoscDomyslna(*m_ibQuery1);
}

void TDokumentMainServices::SetSavePoint(const QString& nazwa)
{
    // A savepoint needs a running transaction. RollbackSavePoint starts none, so the transaction
    // that set the savepoint must still be running then.
    IBTransaction1().ensureStarted();
    IBTransaction1().setSavepoint(nazwa);
}

void TDokumentMainServices::RollbackSavePoint(const QString& nazwa)
{
    IBTransaction1().rollbackToSavepoint(nazwa);
}

void TDokumentMainServices::DBRefresh(zdb::Dataset& ds, const QString& keyFields)
{
    const QStringList fields = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVariantList values;
    // The key must be read before the close. A closed or empty dataset leaves `values` empty,
    // which skips the locate below.
    if (ds.isOpen() && !ds.isEmpty())
        for (const QString& f : fields) values << ds.field(f.trimmed()).asString();
    ds.disableControls();
    try {
        ds.close();
        ds.open();
    } catch (...) {
        ds.enableControls();
        throw;
    }
    if (!values.isEmpty()) ds.locate(fields.join(QLatin1Char(';')), values);
    ds.enableControls();
}

platform::MessageService& TDokumentContext::messages() const
{
    return m_messages ? *m_messages : platform::messageService();
}

// With VK_UP on LP 5 the row becomes 4, the cursor moves to the row that already had 4, and that
// one gets 4 + 1 = 5. On a first row with LP 1 the cursor cannot move, so 1 becomes 0 and then 1
// again. The arithmetic relies on neighbouring LP values being one apart.
void TDokumentMainServices::ZamienPozycje(zdb::Dataset& ds, int key)
{
    auto calc = ds.onCalcFields;
    ds.disableControls();
    ds.onCalcFields = nullptr;
    int neighbourLp = 0;
    bool haveNeighbour = false;
    try {
        if (key == VK_UP || key == VK_DOWN) {
            const int d = key == VK_UP ? -1 : 1;
            ds.edit();
            ds.field(QStringLiteral("LP")).setInteger(ds.field(QStringLiteral("LP")).asInteger() + d);
            if (d < 0) ds.prior(); else ds.next();   // moving posts the first change
            ds.checkBrowseMode();
            ds.edit();
            neighbourLp = ds.field(QStringLiteral("LP")).asInteger() - d;
            ds.field(QStringLiteral("LP")).setInteger(neighbourLp);
            ds.post();
            haveNeighbour = true;
        }
    } catch (...) {
        ds.onCalcFields = calc;
        ds.enableControls();
        throw;
    }
    ds.onCalcFields = calc;
    ds.enableControls();
    ds.reopen();
    if (haveNeighbour) ds.locate(QStringLiteral("LP"), neighbourLp);
}

