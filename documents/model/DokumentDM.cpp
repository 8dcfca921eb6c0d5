// TFDokumentDM: datasets, their SQL and update statements, properties and opening.

#include "documents/model/DokumentDM.h"

#include "platform/db/Database.h"
#include "platform/db/Statement.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

// The select of the three DOKUMENT datasets, before its where clause.
const char* const kDokumentSelect =
    "select d.*, pn.nazwa platnosc_nazwa, pn1.nazwa zal_platnosc_nazwa from dokument d "
    "left outer join platnosc_nazwa pn on d.platnosc_symbol = pn.platnosc_symbol and pn.jezyk = :JEZYK "
    "left outer join platnosc_nazwa pn1 on d.zal_platnosc_symbol = pn1.platnosc_symbol and pn1.jezyk = :JEZYK ";

// The joined form for one sash, used as the refresh statement in setupUpdateSql. The list of a
// document uses kSkrzydloListSelect instead, which has the same columns in the same order, so a
// refreshed row fits the list's row. A column added to one must be added to the other.
const char* const kSkrzydloSelect =
    "select s.*, sn.nazwa sys_nazwa, sn.opis sys_opis, tn.nazwa typ_nazwa, tn.opis typ_opis from skrzydlo s "
    "left outer join system_nazwa sn on sn.sys_symbol = s.sys_symbol and sn.jezyk = :JEZYK "
    "left outer join typ_nazwa tn on tn.sys_symbol = s.sys_symbol and tn.typ_symbol = s.typ_symbol and tn.jezyk = :JEZYK ";

// Refreshes one feature row. The unit comes from the price-list item (c.jm), since the feature has
// no unit column of its own, and its name is joined on that. Left joins keep the row when a symbol
// is empty or a translation is absent.
const char* const kCechaSelect =
    "select sc.*, jmn.nazwa jmn, c.jm, c.picture, chn.nazwa cecha_nazwa, cn.nazwa cennik_nazwa from skrzydlocecha sc "
    "left outer join cecha_nazwa chn on sc.cecha_symbol = chn.cecha_symbol and chn.jezyk = :JEZYK "
    "left outer join cennik_nazwa cn on sc.cennik_symbol = cn.cennik_symbol and cn.jezyk = :JEZYK "
    "left outer join cennik c on c.cennik_symbol = sc.cennik_symbol "
    "left outer join jm_nazwa jmn on c.jm = jmn.jm and jmn.jezyk = :JEZYK ";

// The feature list of a whole document: the same columns without the joins;
// each row takes the names, unit and picture from lookups made once per
// symbol while the list opens (see setupCechy).
const char* const kCechaListSelect =
    "select sc.*, cast(null as varchar(100) character set utf8) jmn, cast(null as varchar(5) character set utf8) jm, "
    "cast(null as blob sub_type binary) picture, cast(null as varchar(100) character set utf8) cecha_nazwa, "
    "cast(null as varchar(100) character set utf8) cennik_nazwa from skrzydlocecha sc ";

// The sashes and window add-ons of a whole document likewise: the names,
// descriptions, unit names and pictures are looked up once per symbol.
const char* const kSkrzydloListSelect =
    "select s.*, cast(null as varchar(100) character set utf8) sys_nazwa, "
    "cast(null as blob sub_type text character set utf8) sys_opis, "
    "cast(null as varchar(100) character set utf8) typ_nazwa, "
    "cast(null as blob sub_type text character set utf8) typ_opis from skrzydlo s ";

// Casts of null reserve typed columns under the names the joined select uses. setupCechy finds
// them by name and writes the looked-up values into each row as it is read.
const char* const kOknoDodatekListSelect =
    "select d.*, cast(null as varchar(100) character set utf8) cennik_nazwa, "
    "cast(null as varchar(100) character set utf8) jmn, cast(null as blob sub_type binary) picture from oknododatek d ";

// The unit name is joined on the add-on's own d.jm, not on the item's unit as for features, so a
// unit changed on the row shows its own name.
const char* const kOknoDodatekSelect =
    "select d.*, cn.nazwa cennik_nazwa, jmn.nazwa jmn, c.picture from oknododatek d "
    "left outer join cennik_nazwa cn on d.cennik_symbol = cn.cennik_symbol and cn.jezyk = :JEZYK "
    "left outer join jm_nazwa jmn on d.jm = jmn.jm and jmn.jezyk = :JEZYK "
    "left outer join cennik c on d.cennik_symbol = c.cennik_symbol ";

// Add-ons and services are rows of the same DODATEK table; the datasets part them with d.typ, 0
// for add-ons and 1 for services.
const char* const kDodatekSelect =
    "select d.*, cn.nazwa cennik_nazwa, jmn.nazwa jmn, c.picture from dodatek d "
    "left outer join cennik_nazwa cn on d.cennik_symbol = cn.cennik_symbol and cn.jezyk = :JEZYK "
    "left outer join jm_nazwa jmn on d.jm = jmn.jm and jmn.jezyk = :JEZYK "
    "left outer join cennik c on d.cennik_symbol = c.cennik_symbol ";

// As for add-ons, without the join that brings the picture.
const char* const kUslugaSelect =
    "select d.*, cn.nazwa cennik_nazwa, jmn.nazwa jmn from dodatek d "
    "left outer join cennik_nazwa cn on d.cennik_symbol = cn.cennik_symbol and cn.jezyk = :JEZYK "
    "left outer join jm_nazwa jmn on d.jm = jmn.jm and jmn.jezyk = :JEZYK ";

// One select for the whole RABAT table. What a discount belongs to follows from which of its id
// columns are filled, so each dataset adds its own null tests in the where clause.
const char* const kRabatSelect =
    "select r.*, cn.nazwa cennik_nazwa from rabat r "
    "left outer join cennik_nazwa cn on r.cennik_symbol = cn.cennik_symbol and cn.jezyk = :JEZYK ";

// For the SQL constants above, which are plain ASCII.
QString S(const char* s) { return QString::fromLatin1(s); }

// Insert, modify and delete by key (":OLD_" + key), and a refresh statement.
zdb::UpdateSql updateSqlFor(const QString& table, const QString& key, const QStringList& cols,
                            const QString& refreshSql)
{
    // For key RABAT_ID and columns RABAT_ID, RABAT the update reads "set RABAT_ID = :RABAT_ID,
    // RABAT = :RABAT where RABAT_ID = :OLD_RABAT_ID". The key is in the column list so that the
    // insert writes it; the :OLD_ value finds the row as it was read.
    QStringList params, sets;
    for (const QString& c : cols) {
        params << ':' + c;
        sets << c + QStringLiteral(" = :") + c;
    }
    // arg with several strings replaces the markers in one pass, so text put in for one marker is
    // not searched for the next. A marker may repeat, as %3 does in the update.
    return {QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
            QStringLiteral("update %1 set %2 where %3 = :OLD_%3").arg(table, sets.join(QStringLiteral(", ")), key),
            QStringLiteral("delete from %1 where %2 = :OLD_%2").arg(table, key),
            refreshSql};
}

// These lists hold columns of the tables themselves. Names brought by joins, such as
// platnosc_nazwa, must stay out, because the insert and update built from the lists would name a
// column the table lacks. A new table column has to be added here to be saved.
const QStringList kDokumentCols = {
    "DATA", "DATA_WAZNOSCI", "DATA_ZAPLATY", "DATA_ZAPLATY_ZAL", "DODATEK_RABAT_STOPNIOWY", "DODATKIDOZLEC",
    "DOK_RABAT_STOPNIOWY", "DOKUMENT_ID", "FKDOKUMENT_ID", "HANDLOWIEC", "KLIENT_ADRES", "KLIENT_ID", "KURS",
    "NR1", "NR2", "OKNO_RABAT_STOPNIOWY", "OPIS", "PLATNOSC_SYMBOL", "PRODUCENT_ID", "TYP", "UMOWA", "USERNAME",
    "USLUGA_RABAT_STOPNIOWY", "USLUGIDOZAM", "VAT_ZLEC", "WALUTA", "WSTEP", "WYSLANE", "WYSLANE_DATA",
    "ZAKONCZENIE", "ZAL_PLATNOSC_SYMBOL", "ZALICZKA", "ZREALIZOWANE"};

const QStringList kOknoCols = {
    "OKNO_ID", "DOKUMENT_ID", "LP", "SZER", "WYS", "ILOSC", "JM", "VAT", "NAZWA", "RYS", "OPIS", "CENA",
    "CENA_CEN", "MARZA", "RABAT", "RABAT_STOPNIOWY", "BLOKADA_RYS"};

// The older price columns are written back as read, so nothing an exchange file brought is lost.
const QStringList kSkrzydloCols = {
    "SKRZYDLO_ID", "OKNO_ID", "DOKUMENT_ID", "SYS_SYMBOL", "TYP_SYMBOL", "SYSTEM", "TYP", "SYSTYP", "SZER", "WYS",
    "OKNO_CENA_TAB", "OKNO_CENA", "OKNO_MARZA", "RABAT1", "RABAT2", "RABAT3", "TABLOCK", "ZMIANA", "U",
    "BLOKADA_CENA", "BLOKADA_MARZA", "CECHY_CENA", "CECHY_MARZA", "SZYBA_CENA", "KOLOR_CENA", "OKUCIE_CENA",
    "SZYBA_MARZA", "KOLOR_MARZA", "OKUCIE_MARZA", "RABAT"};

// JM, JMN, PICTURE and the two names shown with a feature are missing on purpose: they belong to
// the catalogue and are filled in on reading.
const QStringList kCechaCols = {
    "SKRZYDLOCECHA_ID", "SKRZYDLO_ID", "DOKUMENT_ID", "CECHA_SYMBOL", "CENNIK_SYMBOL", "LP", "NAZWA", "ILOSC",
    "SZER", "WYS", "CENA", "CENA_CEN", "MARZA", "RABAT", "DRUKUJ", "DRUKRYS", "DRUKUJ_ILOSC", "DRUKUJ_CENA",
    "FONTCOLOR", "FONTSTYLE", "TYPDOK", "BLOKADA", "BLOKADA_ILOSC", "BLOKADA_CENA", "BLOKADA_MARZA"};

const QStringList kOknoDodatekCols = {
    "OKNODODATEK_ID", "OKNO_ID", "DOKUMENT_ID", "CENNIK_SYMBOL", "LP", "NAZWA", "SZER", "WYS", "ILOSC", "JM",
    "VAT", "CENA", "CENA_CEN", "MARZA", "RABAT", "DRUKUJ_RYS", "TAB", "TABLOCK", "BLOKADA_CENA",
    "BLOKADA_ILOSC", "BLOKADA_MARZA"};

// Shared by the add-on and service datasets. TYP is among the columns because it decides which of
// the two shows the row at the next opening.
const QStringList kDodatekCols = {
    "DODATEK_ID", "DOKUMENT_ID", "TYP", "CENNIK_SYMBOL", "LP", "NAZWA", "SZER", "WYS", "ILOSC", "JM", "VAT",
    "CENA", "CENA_CEN", "MARZA", "RABAT", "RABAT_STOPNIOWY", "DRUKUJ_RYS", "TAB", "TABLOCK", "BLOKADA_CENA",
    "BLOKADA_ILOSC", "BLOKADA_MARZA"};

// The four owner columns OKNO_ID, DODATEK_ID, DOKUMENT_ID and KLIENT_ID are written with the
// discount; the where clauses of the discount datasets sort the rows by which of them are null.
const QStringList kRabatCols = {
    "RABAT_ID", "RABAT", "NAZWA", "CENNIK_SYMBOL", "TYP", "OKNO_ID", "DODATEK_ID", "DOKUMENT_ID", "KLIENT_ID"};

}  // namespace

// The datasets all work on the one database of the context and are members of this object, so they
// live exactly as long as it does.
TFDokumentDM::TFDokumentDM(TDokumentContext& context, QObject* owner)
    : QObject(owner),
      Dokument_IBQ(context.main().IBDatabase1()),
      ZamUslug_IBQ(context.main().IBDatabase1()),
      Zlecenie_IBQ(context.main().IBDatabase1()),
      Klient_IBQ(context.main().IBDatabase1()),
      Producent_IBQ(context.main().IBDatabase1()),
      Okno_IBQ(context.main().IBDatabase1()),
      Skrzydlo_IBQ(context.main().IBDatabase1()),
      SkrzydloCecha_IBQ(context.main().IBDatabase1()),
      oknododatek_ibq(context.main().IBDatabase1()),
      Dodatek_IBQ(context.main().IBDatabase1()),
      Usluga_IBQ(context.main().IBDatabase1()),
      OknoRabat_IBQ(context.main().IBDatabase1()),
      DodatekRabat_IBQ(context.main().IBDatabase1()),
      UslugaRabat_IBQ(context.main().IBDatabase1()),
      DokRabat_IBQ(context.main().IBDatabase1()),
      DokOknaRabat_IBQ(context.main().IBDatabase1()),
      DokDodatkiRabat_IBQ(context.main().IBDatabase1()),
      DokUslugiRabat_IBQ(context.main().IBDatabase1()),
      RabatPCV_IBQ(context.main().IBDatabase1()),
      RabatAlu_IBQ(context.main().IBDatabase1()),
      RabatDrewno_IBQ(context.main().IBDatabase1()),
      RabatRoleta_IBQ(context.main().IBDatabase1()),
      Vat_IBQ(context.main().IBDatabase1()),
      skrzydlo_1_ibq(context.main().IBDatabase1()),
      SystemParam_IBQ(context.main().IBDatabase1()),
      CennikParam_IBQ(context.main().IBDatabase1()),
      def_skrzydlo_ibq(context.main().IBDatabase1()),
      def_SkrzydloCecha_IBQ(context.main().IBDatabase1()),
      SumSkrzydlo_IBQ(context.main().IBDatabase1()),
      m_ctx(context)
{
    setObjectName(QStringLiteral("FDokumentDM"));
    // The order matters. Names, parents and SQL come first, as the later steps build on them, and
    // setupCechy comes last because it wraps the row and open hooks that some datasets may have by
    // then.
    setupDatasets();
    setupUpdateSql();
    setupDetails();
    setupDefaults();
    setupErrors();
    setupPola();   // calculated display fields
    setupCechy();
}

TFDokumentDM::~TFDokumentDM() = default;

void TFDokumentDM::setupDatasets()
{
    // One row per dataset: object, name and select. Parameters such as :DOKUMENT_ID or :OKNO_ID
    // are left open here and get their values before opening. The discounts by kind follow in a
    // loop below, since their selects differ by a number.
    const struct { zdb::Dataset* ds; const char* name; QString sql; } defs[] = {
        {&Dokument_IBQ, "Dokument_IBQ", S(kDokumentSelect) + "where d.dokument_id = :DOKUMENT_ID"},
        {&ZamUslug_IBQ, "ZamUslug_IBQ", S(kDokumentSelect) + "where d.typ = 2 and d.fkdokument_id = :DOKUMENT_ID"},
        {&Zlecenie_IBQ, "Zlecenie_IBQ", S(kDokumentSelect) + "where d.typ = 3 and d.fkdokument_id = :DOKUMENT_ID"},
        {&Klient_IBQ, "Klient_IBQ", "select * from Klient where klient_id = :KLIENT_ID"},
        {&Producent_IBQ, "Producent_IBQ", "select * from Klient where klient_id = :Producent_ID"},
        {&Okno_IBQ, "Okno_IBQ",
         "select o.*, jmn.nazwa jmn, jmn.jezyk from OKNO o left outer join jm_nazwa jmn on o.jm = jmn.jm and "
         "jmn.jezyk = :JEZYK where o.dokument_id = :DOKUMENT_ID order by o.lp"},
        {&Skrzydlo_IBQ, "Skrzydlo_IBQ", S(kSkrzydloListSelect) + "where s.dokument_id = :DOKUMENT_ID order by s.skrzydlo_id"},
        {&SkrzydloCecha_IBQ, "SkrzydloCecha_IBQ", S(kCechaListSelect) + "where sc.dokument_id = :DOKUMENT_ID"},
        {&oknododatek_ibq, "oknododatek_ibq", S(kOknoDodatekListSelect) + "where d.dokument_id = :DOKUMENT_ID order by d.lp"},
        {&Dodatek_IBQ, "Dodatek_IBQ", S(kDodatekSelect) + "where d.typ = 0 and d.dokument_id = :DOKUMENT_ID order by d.lp"},
        {&Usluga_IBQ, "Usluga_IBQ", S(kUslugaSelect) + "where d.typ = 1 and d.dokument_id = :DOKUMENT_ID order by d.lp"},
        {&OknoRabat_IBQ, "OknoRabat_IBQ",
         S(kRabatSelect) + "where r.dokument_id = :DOKUMENT_ID and r.OKNO_ID is not null and r.KLIENT_ID is null "
                           "and r.DODATEK_ID is null order by r.rabat_id"},
        {&DodatekRabat_IBQ, "DodatekRabat_IBQ",
         S(kRabatSelect) + "where r.dokument_id = :DOKUMENT_ID and r.DODATEK_ID is not null and r.KLIENT_ID is null "
                           "and r.OKNO_ID is null order by r.rabat_id"},
        {&UslugaRabat_IBQ, "UslugaRabat_IBQ",
         S(kRabatSelect) + "where r.dokument_id = :DOKUMENT_ID and r.DODATEK_ID is not null and r.KLIENT_ID is null "
                           "and r.OKNO_ID is null order by r.rabat_id"},
        {&Vat_IBQ, "Vat_IBQ", "select * from VAT order by vat"},
        {&skrzydlo_1_ibq, "skrzydlo_1_ibq",
         "select first 1 tn.nazwa typ_nazwa from skrzydlo s left outer join typ_nazwa tn on tn.sys_symbol = "
         "s.sys_symbol and tn.typ_symbol = s.typ_symbol and tn.jezyk = :JEZYK where s.okno_id = :OKNO_ID "
         "order by s.skrzydlo_id"},
        {&SystemParam_IBQ, "SystemParam_IBQ", "select nazwa,wartosc from system_param where sys_symbol = :SYS_SYMBOL"},
        {&CennikParam_IBQ, "CennikParam_IBQ",
         "select sc.cecha_symbol, sc.cennik_symbol, cp.nazwa, cp.wartosc from skrzydlocecha sc left outer join "
         "cennik_param cp on sc.cennik_symbol = cp.cennik_symbol where sc.skrzydlo_id = :SKRZYDLO_ID"},
        {&def_skrzydlo_ibq, "def_skrzydlo_ibq",
         "select first 1 s.*, sn.nazwa sys_nazwa, sn.opis sys_opis, tn.nazwa typ_nazwa, tn.opis typ_opis from "
         "skrzydlo s left outer join system_nazwa sn on sn.sys_symbol = s.sys_symbol and sn.jezyk = :JEZYK left "
         "outer join typ_nazwa tn on tn.sys_symbol = s.sys_symbol and tn.typ_symbol = s.typ_symbol and tn.jezyk = "
         ":JEZYK where s.skrzydlo_id = :SKRZYDLO_ID order by s.skrzydlo_id"},
        {&def_SkrzydloCecha_IBQ, "def_SkrzydloCecha_IBQ",
         "select sc.*, jmn.nazwa jmn, c.jm, chn.nazwa cecha_nazwa, cn.nazwa cennik_nazwa from skrzydlocecha sc "
         "left outer join cecha_nazwa chn on sc.cecha_symbol = chn.cecha_symbol and chn.jezyk = :JEZYK left outer "
         "join cennik_nazwa cn on sc.cennik_symbol = cn.cennik_symbol and cn.jezyk = :JEZYK left outer join cennik "
         "c on c.cennik_symbol = sc.cennik_symbol left outer join jm_nazwa jmn on c.jm = jmn.jm and jmn.jezyk = "
         ":JEZYK where sc.skrzydlo_id = :SKRZYDLO_ID order by sc.lp"},
        {&SumSkrzydlo_IBQ, "SumSkrzydlo_IBQ",
         "select okno_cena_tab, okno_cena, szyba_cena, kolor_cena, okucie_cena, okno_marza, szyba_marza, "
         "kolor_marza, okucie_marza, rabat, rabat1, rabat2, rabat3 from skrzydlo where okno_id = :OKNO_ID order by "
         "skrzydlo_id"},
    };
    for (const auto& d : defs) {
        // Being a child lets OpenTables and CloseTables find the dataset through children(). The
        // datasets are also members, which are destroyed before the QObject base and leave its
        // child list then, so they are not deleted twice.
        d.ds->setParent(this);
        d.ds->setName(QString::fromLatin1(d.name));
        d.ds->setSql(d.sql);
    }

    // Document discounts of kind 0..3 and the customer's discounts per material group 0..3.
    zdb::Dataset* dok[] = {&DokRabat_IBQ, &DokOknaRabat_IBQ, &DokDodatkiRabat_IBQ, &DokUslugiRabat_IBQ};
    // Names and dataset arrays are read with the same index, so the order must agree in both and
    // with the kind stored in RABAT.TYP.
    const char* dokNames[] = {"DokRabat_IBQ", "DokOknaRabat_IBQ", "DokDodatkiRabat_IBQ", "DokUslugiRabat_IBQ"};
    zdb::Dataset* kl[] = {&RabatPCV_IBQ, &RabatAlu_IBQ, &RabatDrewno_IBQ, &RabatRoleta_IBQ};
    const char* klNames[] = {"RabatPCV_IBQ", "RabatAlu_IBQ", "RabatDrewno_IBQ", "RabatRoleta_IBQ"};
    // The index itself goes into the where clause: typ 2 gives DokDodatkiRabat_IBQ the rows of the
    // document with r.typ = 2, and RabatDrewno_IBQ the customer's rows with r.typ = 2.
    for (int typ = 0; typ < 4; ++typ) {
        dok[typ]->setParent(this);
        dok[typ]->setName(QString::fromLatin1(dokNames[typ]));
        // TYP alone does not tell a document's discount from a customer's, as both count from 0 to
        // 3. The null tests do: here the document is set and the customer is null.
        dok[typ]->setSql(S(kRabatSelect) + QStringLiteral("where r.klient_id is null and r.okno_id is null and "
                                                          "r.dokument_id = :DOKUMENT_ID and r.dodatek_id is null and "
                                                          "r.typ = %1 order by r.rabat_id").arg(typ));
        kl[typ]->setParent(this);
        kl[typ]->setName(QString::fromLatin1(klNames[typ]));
        // The reverse case: the customer is set and the document must be null, so discounts agreed
        // in one document do not show up among the customer's general ones.
        kl[typ]->setSql(S(kRabatSelect) + QStringLiteral("where r.klient_id = :KLIENT_ID and r.okno_id is null and "
                                                         "r.dokument_id is null and r.dodatek_id is null and "
                                                         "r.typ = %1 order by r.rabat_id").arg(typ));
    }
}

void TFDokumentDM::setupUpdateSql()
{
    // The three datasets differ in how they select their documents, the last two through
    // fkdokument_id. A single row is written and refreshed by its own DOKUMENT_ID in each of them,
    // so the statements can be shared.
    for (zdb::Dataset* ds : {&Dokument_IBQ, &ZamUslug_IBQ, &Zlecenie_IBQ}) {
        ds->setUpdateSql(updateSqlFor(QStringLiteral("DOKUMENT"), QStringLiteral("DOKUMENT_ID"), kDokumentCols,
                                      S(kDokumentSelect) + QStringLiteral("where d.dokument_id = :DOKUMENT_ID")));
        // Names the key column that gets its value from a generator, so code that inserts a row
        // need not invent an id.
        ds->setGeneratorField(QStringLiteral("DOKUMENT_ID"));
    }
    Okno_IBQ.setUpdateSql(updateSqlFor(
        QStringLiteral("OKNO"), QStringLiteral("OKNO_ID"), kOknoCols,
        QStringLiteral("select o.*, jmn.nazwa jmn, jmn.jezyk from OKNO o left outer join jm_nazwa jmn on o.jm = "
                       "jmn.jm and jmn.jezyk = :JEZYK where o.okno_id = :OKNO_ID")));
    Okno_IBQ.setGeneratorField(QStringLiteral("OKNO_ID"));
    // The refresh statement uses the joined select and not the list's: a single row gets its names
    // straight from the server, while the list fills them through the lookups of setupCechy.
    Skrzydlo_IBQ.setUpdateSql(updateSqlFor(QStringLiteral("SKRZYDLO"), QStringLiteral("SKRZYDLO_ID"), kSkrzydloCols,
                                           S(kSkrzydloSelect) + QStringLiteral("where s.skrzydlo_id = :SKRZYDLO_ID")));
    Skrzydlo_IBQ.setGeneratorField(QStringLiteral("SKRZYDLO_ID"));
    SkrzydloCecha_IBQ.setUpdateSql(updateSqlFor(
        QStringLiteral("SKRZYDLOCECHA"), QStringLiteral("SKRZYDLOCECHA_ID"), kCechaCols,
        S(kCechaSelect) + QStringLiteral("where sc.skrzydlocecha_id = :SKRZYDLOCECHA_ID")));
    SkrzydloCecha_IBQ.setGeneratorField(QStringLiteral("SKRZYDLOCECHA_ID"));
    oknododatek_ibq.setUpdateSql(updateSqlFor(
        QStringLiteral("OKNODODATEK"), QStringLiteral("OKNODODATEK_ID"), kOknoDodatekCols,
        S(kOknoDodatekSelect) + QStringLiteral("where d.oknododatek_id = :OKNODODATEK_ID")));
    oknododatek_ibq.setGeneratorField(QStringLiteral("OKNODODATEK_ID"));
    Dodatek_IBQ.setUpdateSql(updateSqlFor(QStringLiteral("DODATEK"), QStringLiteral("DODATEK_ID"), kDodatekCols,
                                          S(kDodatekSelect) + QStringLiteral("where d.dodatek_id = :DODATEK_ID")));
    Dodatek_IBQ.setGeneratorField(QStringLiteral("DODATEK_ID"));
    // Services write to the same DODATEK table with the same columns. The refresh needs no test of
    // TYP, since the key already identifies the row.
    Usluga_IBQ.setUpdateSql(updateSqlFor(QStringLiteral("DODATEK"), QStringLiteral("DODATEK_ID"), kDodatekCols,
                                         S(kUslugaSelect) + QStringLiteral("where d.dodatek_id = :DODATEK_ID")));
    Usluga_IBQ.setGeneratorField(QStringLiteral("DODATEK_ID"));
    // A save writes the columns it changed (a pricing run changes a few of
    // many) and is refused, as before, when another user changed any column.
    for (zdb::Dataset* ds : {&Okno_IBQ, &Skrzydlo_IBQ, &SkrzydloCecha_IBQ, &oknododatek_ibq, &Dodatek_IBQ, &Usluga_IBQ}) {
        // Both settings belong together. Writing just the changed columns would let two users
        // change different columns of one row unnoticed; comparing the unwritten ones as well
        // turns that into a refused save.
        ds->setWriteChangedColumns(true);
        ds->setCompareUnwrittenColumns(true);
    }
    // Seven datasets share the statements for RABAT. The customer's four, RabatPCV_IBQ to
    // RabatRoleta_IBQ, are left out and get no update statements in this method.
    for (zdb::Dataset* ds : {&OknoRabat_IBQ, &DodatekRabat_IBQ, &UslugaRabat_IBQ, &DokRabat_IBQ, &DokOknaRabat_IBQ,
                             &DokDodatkiRabat_IBQ, &DokUslugiRabat_IBQ}) {
        ds->setUpdateSql(updateSqlFor(QStringLiteral("RABAT"), QStringLiteral("RABAT_ID"), kRabatCols,
                                      S(kRabatSelect) + QStringLiteral("where r.rabat_id = :RABAT_ID")));
        ds->setGeneratorField(QStringLiteral("RABAT_ID"));
    }
}

// Answers tdOferta while no document is open, so callers need no test of their own but cannot tell
// that case from a real offer. The cast takes the stored number as it is.
TTypDok TFDokumentDM::TypDok() const
{
    // The const_cast is needed because the dataset's access methods are not const; nothing is
    // changed through it.
    auto& d = const_cast<zdb::Dataset&>(Dokument_IBQ);
    if (!d.isOpen() || d.isEmpty()) return tdOferta;
    return static_cast<TTypDok>(d.field(QStringLiteral("TYP")).asInteger());
}

// Reads the flag from the open document itself, 0 when there is none.
int TFDokumentDM::UslugiDoZam() const
{
    auto& d = const_cast<zdb::Dataset&>(Dokument_IBQ);
    if (!d.isOpen() || d.isEmpty()) return 0;
    return d.field(QStringLiteral("USLUGIDOZAM")).asInteger();
}

// Unlike UslugiDoZam this reads the dependent document of type 3 whose FKDOKUMENT_ID points to the
// open one. Without such a document the answer is 0.
int TFDokumentDM::DodatkiDozlec() const
{
    auto& z = const_cast<zdb::Dataset&>(Zlecenie_IBQ);
    if (!z.isOpen() || z.isEmpty()) return 0;
    return z.field(QStringLiteral("DODATKIDOZLEC")).asInteger();
}

// Can be called again for another document or language: it closes what is open, sets the
// parameters while everything is closed, then opens. Setting the language later would leave names
// read in the old one.
void TFDokumentDM::OpenTables(int dokumentId, const QString& jezyk)
{
    CloseTables();
    for (QObject* o : children()) {
        auto* ds = qobject_cast<zdb::Dataset*>(o);
        if (!ds) continue;
        // The parameter is set where the select mentions it. The sash, feature and window add-on
        // lists do not mention it, having no joins, so the next loop sets it for them by name:
        // their lookups read it from the dataset when it opens.
        if (ds->sql().contains(QLatin1String(":JEZYK"))) ds->setParam(QStringLiteral("JEZYK"), jezyk);
    }
    // The feature, sash and window add-on lists look their names up in the
    // document language.
    for (zdb::Dataset* ds : {&SkrzydloCecha_IBQ, &Skrzydlo_IBQ, &oknododatek_ibq}) ds->setParam(QStringLiteral("JEZYK"), jezyk);
    Dokument_IBQ.setParam(QStringLiteral("DOKUMENT_ID"), dokumentId);
    // The VAT rates depend on no document, so they open on their own, before it.
    Vat_IBQ.open();
    // Opening the document opens the datasets that follow it, parents first;
    // the explicit opens below keep that order whatever the datasets do.
    Dokument_IBQ.open();
    // Windows come before sashes and sashes before features, the way the rows hang together.
    // skrzydlo_1_ibq, the two parameter datasets, the def_ pair and SumSkrzydlo_IBQ are not in the
    // list; they ask by window, sash or system symbol and not by document.
    for (zdb::Dataset* ds : {&ZamUslug_IBQ, &Zlecenie_IBQ, &Klient_IBQ, &Producent_IBQ, &Okno_IBQ, &Skrzydlo_IBQ,
                             &SkrzydloCecha_IBQ, &OknoRabat_IBQ, &oknododatek_ibq, &Dodatek_IBQ, &DodatekRabat_IBQ,
                             &Usluga_IBQ, &UslugaRabat_IBQ, &DokRabat_IBQ, &DokOknaRabat_IBQ, &DokDodatkiRabat_IBQ,
                             &DokUslugiRabat_IBQ, &RabatPCV_IBQ, &RabatAlu_IBQ, &RabatDrewno_IBQ, &RabatRoleta_IBQ})
        ds->open();
}

void TFDokumentDM::CloseTables()
{
    // The loop after it closes what does not follow the document, such as Vat_IBQ.
    Dokument_IBQ.close();   // closes the datasets that follow it
    for (QObject* o : children())
        if (auto* ds = qobject_cast<zdb::Dataset*>(o)) ds->close();
}

// ---------------------------------------------------------------------------
// Names of the feature list

namespace {

// One lookup of the catalogue's names and pictures: its select (parameters
// :S, :T where it has one, and :JEZYK) prepared once, and the row of each
// symbol (empty where there is none) kept while the list that asks is open.
struct Slownik {
    // Keeps the pointer and not a copy of the text, so the select must outlive the object; string
    // literals do.
    explicit Slownik(const char* zapytanie) : sql(zapytanie) {}

    // Returns the catalogue row of a symbol, asking the server the first time. The reference
    // points into the map, whose entries stay in place when others are added, so it holds until
    // zwolnij empties the map.
    const std::vector<QVariant>& wiersz(zdb::Database& db, zdb::Transaction& tr, const QVariant& jezyk,
                                        const QString& s, const QString& t = QString())
    {
        // The key is the pair of symbols, with an empty second one where the select has no :T. A
        // hit may be an empty row, which means the symbol was asked for before and does not exist.
        auto it = wiersze.find({s, t});
        if (it != wiersze.end()) return it->second;
        if (!st) {
            st = std::make_unique<zdb::Statement>(db, &tr);
            st->prepare(QString::fromLatin1(sql));
        } else {
            // The statement outlives single reads, so it is tied to the transaction its caller
            // uses now, which need not be the one it was prepared in.
            st->setTransaction(&tr);
        }
        st->setParam(QStringLiteral("S"), s);
        // Of the six selects below just the one for types has :T, as a type's symbol is unique
        // within its system only.
        if (st->hasParam(QStringLiteral("T"))) st->setParam(QStringLiteral("T"), t);
        st->setParam(QStringLiteral("JEZYK"), jezyk);
        st->execute();
        std::vector<QVariant> row;
        try {
            // No row leaves an empty vector, which is stored like a found one. A symbol missing
            // from the catalogue thus costs one query per opening and not one per row.
            if (!st->fetch(row)) row.clear();
        } catch (...) {
            // The cursor is closed before the error goes on, so the statement can be executed
            // again. Nothing has been stored at this point, and the next request for the symbol
            // asks anew.
            st->closeCursor();
            throw;
        }
        st->closeCursor();
        // The map takes over the row, and emplace gives back the position of the new entry, from
        // which the reference is returned.
        return wiersze.emplace(std::make_pair(s, t), std::move(row)).first->second;
    }

    // Forgets the statement and the rows together, so the next opening sees a changed catalogue or
    // another language.
    void zwolnij()
    {
        st.reset();
        wiersze.clear();
    }

    const char* sql;
    std::unique_ptr<zdb::Statement> st;
    // The language is not part of the key. Rows of two languages would mix here if the map were
    // not emptied before each opening, which nazwyZKatalogu does.
    std::map<std::pair<QString, QString>, std::vector<QVariant>> wiersze;
};

// What the joins of a sash, feature or window add-on row would bring, looked
// up once per symbol for one opening of its list (see setupCechy): a text
// blob of a type's description is read once, not with every sash.
struct NazwyKatalogu {
    explicit NazwyKatalogu(zdb::Database& baza) : db(baza) {}

    // The value of column `k` of `slownik`'s row of `s` (and `t`): null where
    // `s` is, or where the catalogue has no such row.
    QVariant wartosc(Slownik& slownik, size_t k, zdb::Dataset& ds, const QVariant& s, const QVariant& t = QVariant())
    {
        // A null symbol is answered without a query, the way a left join finds no partner for it.
        // An empty string is not null and is looked up.
        if (!s.isValid()) return QVariant();
        const std::vector<QVariant>& r = slownik.wiersz(db, ds.transaction(), jezyk, s.toString(), t.toString());
        // The size test also covers the empty row of an unknown symbol, so k = 0 gives null there
        // instead of reading past the end.
        return k < r.size() ? r[k] : QVariant();
    }

    // Column positions of a list, found at its first row.
    std::vector<int> kolumny(zdb::Dataset& ds, std::initializer_list<const char*> nazwy)
    {
        // Positions come back in the order of the names given, and the callers address them by
        // that order. Looking them up once spares a search by name for each value of each row.
        std::vector<int> out;
        for (const char* n : nazwy) {
            const int i = ds.fieldIndex(QString::fromLatin1(n));
            // A column renamed in the select but not in the list of names stops the opening with a
            // message that names both, instead of writing into a wrong column.
            if (i < 0) throw zdb::DbError(QStringLiteral("%1: the column %2 is missing").arg(ds.name(), QString::fromLatin1(n)));
            out.push_back(i);
        }
        return out;
    }

    void zwolnij()
    {
        // A lookup added to this struct must be added here too, or it would keep rows from an
        // earlier opening.
        for (Slownik* s : {&cecha, &cennikNazwa, &cennik, &system, &typ, &jm}) s->zwolnij();
        // An empty list is the sign for the row hooks to find the positions again, as the next
        // opening may have other columns.
        pola.clear();
    }

    zdb::Database& db;
    // Set in beforeOpen, before the first lookup can run.
    QVariant jezyk;
    Slownik cecha{"select nazwa from cecha_nazwa where cecha_symbol = :S and jezyk = :JEZYK"};
    Slownik cennikNazwa{"select nazwa from cennik_nazwa where cennik_symbol = :S and jezyk = :JEZYK"};
    // One row serves three columns: 0 is the unit's name, 1 its symbol and 2 the picture. The
    // callers use these numbers, so the order of the select list must stay.
    Slownik cennik{"select jmn.nazwa, c.jm, c.picture from cennik c left outer join jm_nazwa jmn "
                   "on c.jm = jmn.jm and jmn.jezyk = :JEZYK where c.cennik_symbol = :S"};
    Slownik system{"select nazwa, opis from system_nazwa where sys_symbol = :S and jezyk = :JEZYK"};
    Slownik typ{"select nazwa, opis from typ_nazwa where sys_symbol = :S and typ_symbol = :T and jezyk = :JEZYK"};
    Slownik jm{"select nazwa from jm_nazwa where jm = :S and jezyk = :JEZYK"};
    // Column positions for the list that owns this object. Three datasets use the struct, each
    // with an object and positions of its own.
    std::vector<int> pola;
};

// `ds` takes the names of its rows from a lookup of its own, made afresh at
// each opening and freed when the list closes; `wypelnij` fills a row read.
// The hooks `ds` had run first.
void nazwyZKatalogu(zdb::Dataset& ds,
                    std::function<void(NazwyKatalogu&, zdb::Dataset&, std::vector<QVariant>&)> wypelnij)
{
    // Shared by the three hooks below, which keep it alive as long as the dataset holds them.
    auto nazwy = std::make_shared<NazwyKatalogu>(ds.database());
    // The previous hook is moved into the capture before the new one is assigned, so it is kept
    // and called from inside. Calling this function again would therefore stack a second layer,
    // not replace the first.
    ds.beforeOpen = [nazwy, przed = std::move(ds.beforeOpen)](zdb::Dataset& d) {
        if (przed) przed(d);
        // Emptied before opening as well as after closing, so an opening that follows a failed one
        // does not start with old rows.
        nazwy->zwolnij();
        // The language is read from the dataset at each opening, which is why OpenTables sets
        // JEZYK even on lists whose select does not use it.
        nazwy->jezyk = d.param(QStringLiteral("JEZYK"));
    };
    ds.afterClose = [nazwy, po = std::move(ds.afterClose)](zdb::Dataset& d) {
        if (po) po(d);
        nazwy->zwolnij();
    };
    ds.onFetchRow = [nazwy, wiersz = std::move(ds.onFetchRow), wypelnij = std::move(wypelnij)](
                        zdb::Dataset& d, std::vector<QVariant>& w) {
        // The earlier hook sees the row as the server sent it, with the name columns still null;
        // the names are filled in after it.
        if (wiersz) wiersz(d, w);
        wypelnij(*nazwy, d, w);
    };
}

// The keys of the rows a list has read, in ascending order once asked: where
// a read of rows on demand that starts at one of them ends.
struct KluczeWczytane {
    // The column position is forgotten too, so the next opening finds it again.
    void wyczysc()
    {
        klucze.clear();
        pos = -1;
    }
    void dodaj(zdb::Dataset& ds, const QString& pole, const std::vector<QVariant>& w)
    {
        if (pos < 0) pos = ds.fieldIndex(pole);
        // A row without a key, or a select without that column, adds nothing and raises no error.
        if (pos < 0 || !w[static_cast<size_t>(pos)].isValid()) return;
        klucze.push_back(w[static_cast<size_t>(pos)].toLongLong());
        // Sorting waits until koniec needs it: rows arrive one by one, and sorting after each
        // would cost far more.
        posortowane = false;
    }
    // The key `ile` - 1 keys after `key` (or the last one); `key` itself
    // when it is not among them.
    qint64 koniec(qint64 key, int ile)
    {
        if (!posortowane) {
            // Windows are read in LP order, which need not be the order of their ids, so the keys
            // have to be sorted before the search.
            std::sort(klucze.begin(), klucze.end());
            // A key read more than once would count as several and shorten the range, so
            // duplicates go.
            klucze.erase(std::unique(klucze.begin(), klucze.end()), klucze.end());
            posortowane = true;
        }
        const auto it = std::lower_bound(klucze.begin(), klucze.end(), key);
        if (it == klucze.end() || *it != key) return key;
        // The smaller of two distances: ile - 1 steps, or the steps left to the last key. The
        // iterator thus cannot reach end().
        return *(it + std::min<std::ptrdiff_t>(ile - 1, klucze.end() - it - 1));
    }
    std::vector<qint64> klucze;
    int pos = -1;
    // True for an empty list, which needs no sorting; dodaj turns it off.
    bool posortowane = true;
};

}  // namespace

void TFDokumentDM::setupCechy()
{
    // In LP order, sorted here rather than on the server.
    SkrzydloCecha_IBQ.setFetchOrder(QStringLiteral("LP"));
    // The features are read when their sash is first shown (the window
    // reached, priced or printed), together with those of the sashes that
    // follow it, so opening a large document reads what its first window
    // shows and a walk through every window reads in few steps.
    // The sashes, window add-ons and window discounts of a window are read
    // likewise, from the window first shown and the windows after it.
    // A window's drawing is read when it is drawn, priced or printed, not
    // with the window list.
    Okno_IBQ.setBlobsOnDemand(true);
    // Held by shared pointers because the hooks and range functions below go on using the two
    // lists after this method has returned.
    auto sashIds = std::make_shared<KluczeWczytane>();
    auto windowIds = std::make_shared<KluczeWczytane>();
    // These four hooks are plain assignments, not chained to earlier ones. nazwyZKatalogu, which
    // does keep what it finds, must come after them, or the sash keys would no longer be
    // collected.
    Okno_IBQ.beforeOpen = [windowIds](zdb::Dataset&) { windowIds->wyczysc(); };
    Okno_IBQ.onFetchRow = [windowIds](zdb::Dataset& ds, std::vector<QVariant>& w) {
        windowIds->dodaj(ds, QStringLiteral("OKNO_ID"), w);
    };
    Skrzydlo_IBQ.beforeOpen = [sashIds](zdb::Dataset&) { sashIds->wyczysc(); };
    // Sash keys gather as sashes are read, which happens in portions. A range of features can
    // therefore reach no further than the sashes read so far.
    Skrzydlo_IBQ.onFetchRow = [sashIds](zdb::Dataset& ds, std::vector<QVariant>& w) {
        sashIds->dodaj(ds, QStringLiteral("SKRZYDLO_ID"), w);
    };
    // Windows per read. With window ids 101 to 140 and window 105 shown first, koniec gives 120
    // and the read covers 105 to 120. "After it" goes by id and not by LP.
    constexpr int kOknaNaOdczyt = 16;
    // The id range may also hold windows of other documents, so the document is tested as well.
    // Written as dokument_id + 0 it cannot use that column's index, which leaves the server to go
    // by the window range; + 0 in the order by likewise keeps it from walking the key's index.
    Skrzydlo_IBQ.setRowsOnDemand(S(kSkrzydloListSelect) + QStringLiteral("where s.okno_id between :KEY_FROM and :KEY_TO and "
                                                                     "s.dokument_id + 0 = :DOKUMENT_ID order by s.skrzydlo_id + 0"),
                                 QStringLiteral("SKRZYDLO_ID"), [windowIds](qint64 key) { return windowIds->koniec(key, kOknaNaOdczyt); });
    // The same window range for the window add-ons, which the server sorts by LP here.
    oknododatek_ibq.setRowsOnDemand(S(kOknoDodatekListSelect) + QStringLiteral("where d.okno_id between :KEY_FROM and :KEY_TO and "
                                                                           "d.dokument_id + 0 = :DOKUMENT_ID order by d.lp"),
                                    QStringLiteral("OKNODODATEK_ID"), [windowIds](qint64 key) { return windowIds->koniec(key, kOknaNaOdczyt); });
    // Unlike the select of the whole document this one needs no test that OKNO_ID is filled,
    // because a null never lies between two keys. The names come from the join, so this list needs
    // no lookup.
    OknoRabat_IBQ.setRowsOnDemand(S(kRabatSelect) + QStringLiteral("where r.okno_id between :KEY_FROM and :KEY_TO and "
                                                                   "r.dokument_id + 0 = :DOKUMENT_ID and r.KLIENT_ID is null "
                                                                   "and r.DODATEK_ID is null order by r.rabat_id"),
                                  QStringLiteral("RABAT_ID"), [windowIds](qint64 key) { return windowIds->koniec(key, kOknaNaOdczyt); });
    // Features hang on sashes, so the range runs over sash keys and takes up to 32 of them. There
    // is no order by, since the rows are sorted by LP on this side.
    SkrzydloCecha_IBQ.setRowsOnDemand(
        S(kCechaListSelect) + QStringLiteral("where sc.skrzydlo_id between :KEY_FROM and :KEY_TO "
                                             "and sc.dokument_id + 0 = :DOKUMENT_ID"),
        QStringLiteral("SKRZYDLOCECHA_ID"), [sashIds](qint64 key) { return sashIds->koniec(key, 2 * kOknaNaOdczyt); });
    // For features, positions 0 and 1 are the symbols read from the row and 2 to 6 the columns to
    // fill. The numbers follow the list of names below, so a name put in between shifts those
    // after it.
    nazwyZKatalogu(SkrzydloCecha_IBQ, [](NazwyKatalogu& n, zdb::Dataset& ds, std::vector<QVariant>& w) {
        if (n.pola.empty())
            n.pola = n.kolumny(ds, {"CECHA_SYMBOL", "CENNIK_SYMBOL", "CECHA_NAZWA", "CENNIK_NAZWA", "JMN", "JM", "PICTURE"});
        // Gives a reference into the row being read, so assigning to at(2) replaces the null the
        // select put there.
        auto at = [&](int k) -> QVariant& { return w[static_cast<size_t>(n.pola[static_cast<size_t>(k)])]; };
        at(2) = n.wartosc(n.cecha, 0, ds, at(0));
        at(3) = n.wartosc(n.cennikNazwa, 0, ds, at(1));
        // Unit name, unit and picture come from one catalogue row: the first call asks the server
        // and the next two find it kept.
        at(4) = n.wartosc(n.cennik, 0, ds, at(1));
        at(5) = n.wartosc(n.cennik, 1, ds, at(1));
        at(6) = n.wartosc(n.cennik, 2, ds, at(1));
    });
    nazwyZKatalogu(Skrzydlo_IBQ, [](NazwyKatalogu& n, zdb::Dataset& ds, std::vector<QVariant>& w) {
        if (n.pola.empty())
            n.pola = n.kolumny(ds, {"SYS_SYMBOL", "TYP_SYMBOL", "SYS_NAZWA", "SYS_OPIS", "TYP_NAZWA", "TYP_OPIS"});
        auto at = [&](int k) -> QVariant& { return w[static_cast<size_t>(n.pola[static_cast<size_t>(k)])]; };
        // Name and description share one lookup by system symbol, so a system used by fifty sashes
        // is read once for one opening.
        at(2) = n.wartosc(n.system, 0, ds, at(0));
        at(3) = n.wartosc(n.system, 1, ds, at(0));
        // The type's names need both symbols, as the join did.
        const QVariant typ = at(1).isValid() ? at(0) : QVariant();
        // Passing a null system symbol when the type is null makes wartosc answer null without a
        // query. Otherwise the pair of symbols is the key.
        at(4) = n.wartosc(n.typ, 0, ds, typ, at(1));
        at(5) = n.wartosc(n.typ, 1, ds, typ, at(1));
    });
    nazwyZKatalogu(oknododatek_ibq, [](NazwyKatalogu& n, zdb::Dataset& ds, std::vector<QVariant>& w) {
        if (n.pola.empty()) n.pola = n.kolumny(ds, {"CENNIK_SYMBOL", "JM", "CENNIK_NAZWA", "JMN", "PICTURE"});
        auto at = [&](int k) -> QVariant& { return w[static_cast<size_t>(n.pola[static_cast<size_t>(k)])]; };
        at(2) = n.wartosc(n.cennikNazwa, 0, ds, at(0));
        // Looked up by the add-on's own unit, matching the join in kOknoDodatekSelect, so a row
        // shows the same unit name after a refresh.
        at(3) = n.wartosc(n.jm, 0, ds, at(1));
        // The picture is the item's, read with its unit.
        at(4) = n.wartosc(n.cennik, 2, ds, at(0));
    });
}
