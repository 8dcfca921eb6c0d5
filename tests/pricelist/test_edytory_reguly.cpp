// The catalogue editors' rules as the user meets them, on a copy of the demo
// database: what the item editor enables and sets while the row changes, its
// system chooser, a system's material kind, the font style of a type's
// feature, a drawing chosen for a type that has names, moves with several
// types selected, and the formula editor's text files. The editors are
// opened by their run functions and driven through their widgets; a second
// connection reads what OK stored.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "common/Common.h"
#include "documents/choosers/UWybierzSystem.h"
#include "documents/model/UDokumentContext.h"
#include "drawing/UWybierzRys.h"
#include "platform/db/Database.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/MessageService.h"
#include "pricelist/UCenEdit.h"
#include "pricelist/UFxEdit.h"
#include "pricelist/USysEdit.h"
#include "pricelist/UTypCechaEdit.h"
#include "pricelist/UTypEdit.h"
#include "support/GdyPokazany.h"
#include "support/TestDatabase.h"

using namespace cennik;
using testing_support::gdyPokazany;

namespace {

class RegulyEdytorow : public ::testing::Test {
protected:
    void SetUp() override
    {
        zapisanyIni = UserIni;
        UserIni = platform::IniFile::open(dir.filePath("user.ini"));
        UserIni->writeString("lng", "jezyk", "PL");
        ostatniSystem = TFWybierzSystem::OstatniSystem;
        ostatniRodzaj = TFWybierzSystem::OstatniRodzajSystemu;
        TFWybierzSystem::OstatniSystem.clear();
        TFWybierzSystem::OstatniRodzajSystemu = 0;
        db = kopia.connect();
        drugie = kopia.connect();
        main = std::make_unique<TDokumentMainServices>(*db);
    }
    void TearDown() override
    {
        main.reset();
        TFWybierzSystem::OstatniSystem = ostatniSystem;
        TFWybierzSystem::OstatniRodzajSystemu = ostatniRodzaj;
        UserIni = zapisanyIni;
    }

    QVariant wartosc(const QString& sql, const QVariantMap& p = {})
    {
        zdb::Transaction t(*drugie);
        const QVariant v = drugie->queryValue(sql, p, &t);
        t.commit();
        return v;
    }
    void wykonaj(const QString& sql)
    {
        db->executeSql(sql, {}, &db->defaultTransaction());
        db->defaultTransaction().commitRetaining();
    }
    // The features of a type as "CECHA=LP,..." in LP order.
    std::string kolejnosc(const char* typ)
    {
        return wartosc("select list(cecha_symbol || '=' || lp, ',') from (select * from typ_cecha where sys_symbol = "
                       "'PCV70' and typ_symbol = :T order by lp)",
                       {{"T", typ}})
            .toString()
            .toStdString();
    }
    int komunikaty(const QString& tekst) const
    {
        int n = 0;
        for (const auto& m : messages.messages)
            if (m.text == tekst) ++n;
        return n;
    }
    // Picks item `index` of a drop-down list as the user does: open the list,
    // go to the item, Enter.
    static void wybierzZListy(QComboBox* c, int index)
    {
        ASSERT_GE(index, 0);
        c->setFocus();
        c->showPopup();
        QAbstractItemView* v = c->view();
        v->setCurrentIndex(v->model()->index(index, c->modelColumn()));
        QTest::keyClick(v, Qt::Key_Return);
        QApplication::processEvents();
    }
    // A click on a check box's square (a wide box does not take a click beyond its text).
    static void kliknij(QAbstractButton* b)
    {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    static int wiersz(zdb::Dataset& ds, const QString& pole, const QString& wartosc)
    {
        const int f = ds.fieldIndex(pole);
        for (int r = 0; r < ds.recordCount(); ++r)
            if (ds.valueAt(r, f).toString() == wartosc) return r;
        return -1;
    }

    QTemporaryDir dir;
    std::shared_ptr<platform::IniFile> zapisanyIni;
    QString ostatniSystem;
    int ostatniRodzaj = 0;
    testing_support::TestDatabase kopia;
    std::unique_ptr<zdb::Database> db, drugie;
    std::unique_ptr<TDokumentMainServices> main;
    platform::RecordingMessageService messages;
};

}  // namespace

// The price can be typed only while it does not come from a price table, and
// "Ceny w tabeli" clears it; the item's own dealer discounts and margin can be
// typed only while the system's are not used. Both follow a click at once.
TEST_F(RegulyEdytorow, ItemPriceAndDiscountFieldsFollowTheirCheckBoxes)
{
    const struct {
        const char* pozycja;
        const char* grupa;
        bool cena;    // TAB = 0
        bool rabaty;  // RABAT_SYSTEMU = 0
    } przypadki[] = {{"OK_RC2", "G_OKUCIA", true, false}, {"PAR_WEW", "G_PARAP", false, true}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.pozycja);
        gdyPokazany<TFCenEdit>([&](TFCenEdit& f) {
            f.PageControl1->setCurrentWidget(f.Cena_Tab);
            EXPECT_EQ(f.Cena_DBEdit->isEnabled(), p.cena);
            for (QWidget* w : {static_cast<QWidget*>(f.Rabat1_DBEdit), static_cast<QWidget*>(f.Rabat2_DBEdit),
                               static_cast<QWidget*>(f.Marza_DBEdit), static_cast<QWidget*>(f.Marza_Btn)})
                EXPECT_EQ(w->isEnabled(), p.rabaty) << w->objectName().toStdString();
            f.Anuluj_Btn->click();
        });
        TFCenEdit::Uruchom(nullptr, *main, aEdit, {p.pozycja}, p.pozycja, p.grupa, "x", "PL", 0);
    }

    gdyPokazany<TFCenEdit>([&](TFCenEdit& f) {
        f.PageControl1->setCurrentWidget(f.Cena_Tab);
        EXPECT_EQ(f.Cena_DBEdit->text(), QStringLiteral("180,00"));
        auto rabatyWlaczone = [&f] {
            return f.Rabat1_DBEdit->isEnabled() && f.Rabat2_DBEdit->isEnabled() && f.Marza_DBEdit->isEnabled() &&
                   f.Marza_Btn->isEnabled();
        };
        kliknij(f.RabatSystemu_DBCB);   // off: the item's own
        EXPECT_TRUE(rabatyWlaczone());
        kliknij(f.RabatSystemu_DBCB);   // on: the system's
        EXPECT_FALSE(f.Rabat1_DBEdit->isEnabled() || f.Rabat2_DBEdit->isEnabled() || f.Marza_DBEdit->isEnabled() ||
                     f.Marza_Btn->isEnabled());
        kliknij(f.RabatSystemu_DBCB);
        EXPECT_TRUE(rabatyWlaczone());

        kliknij(f.Tab_DBCB);   // prices from the table: no price of its own
        EXPECT_EQ(f.Cena_DBEdit->text(), QStringLiteral("0,00"));
        EXPECT_FALSE(f.Cena_DBEdit->isEnabled());
        kliknij(f.Tab_DBCB);
        EXPECT_TRUE(f.Cena_DBEdit->isEnabled());
        EXPECT_EQ(f.Cena_DBEdit->text(), QStringLiteral("0,00"));   // the cleared price stays cleared
        kliknij(f.Tab_DBCB);
        f.OK_Btn->click();
    });
    EXPECT_TRUE(TFCenEdit::Uruchom(nullptr, *main, aEdit, {"OK_RC2"}, "OK_RC2", "G_OKUCIA", "Okucia", "PL", 0));
    EXPECT_EQ(wartosc("select tab || '/' || rabat_systemu from cennik where cennik_symbol = 'OK_RC2'").toString(),
              "1/0");
    EXPECT_EQ(wartosc("select cast(cena as double precision) from cennik where cennik_symbol = 'OK_RC2'").toDouble(), 0.0);
    EXPECT_TRUE(messages.messages.empty());
}

// An item counted in "%" is priced in the base currency: choosing the unit
// sets it, and another currency chosen while the unit is "%" goes back to it.
TEST_F(RegulyEdytorow, PercentUnitKeepsTheBaseCurrency)
{
    const QString bazowa = main->WalutaPodstawowa();
    ASSERT_FALSE(bazowa.isEmpty());
    ASSERT_NE(bazowa, QStringLiteral("EUR"));
    gdyPokazany<TFCenEdit>([&](TFCenEdit& f) {
        f.PageControl1->setCurrentWidget(f.Cena_Tab);
        EXPECT_EQ(f.Waluta_DBLCB->currentText(), QStringLiteral("EUR"));
        const int eur = wiersz(f.Waluta_IBQ, "WALUTA", "EUR");
        // Another unit leaves the currency as it is.
        wybierzZListy(f.Jm_DBLCB, wiersz(f.jm_IBQ, "JM", "M2"));
        EXPECT_EQ(f.Cennik_IBQ.field("JM").asString(), QStringLiteral("M2"));
        EXPECT_EQ(f.Waluta_DBLCB->currentText(), QStringLiteral("EUR"));
        // "%": the base currency.
        wybierzZListy(f.Jm_DBLCB, wiersz(f.jm_IBQ, "JM", "%"));
        EXPECT_EQ(f.Cennik_IBQ.field("JM").asString(), QStringLiteral("%"));
        EXPECT_EQ(f.Waluta_DBLCB->currentText(), bazowa);
        // Another currency while the unit is "%": back to the base one.
        wybierzZListy(f.Waluta_DBLCB, eur);
        EXPECT_EQ(f.Waluta_DBLCB->currentText(), bazowa);
        EXPECT_EQ(f.Cennik_IBQ.field("WALUTA").asString(), bazowa);
        f.OK_Btn->click();
    });
    EXPECT_TRUE(TFCenEdit::Uruchom(nullptr, *main, aEdit, {"OK_ALU"}, "OK_ALU", "G_OKUCIA", "Okucia", "PL", 0));
    EXPECT_EQ(wartosc("select jm || '/' || waluta from cennik where cennik_symbol = 'OK_ALU'").toString(),
              "%/" + bazowa);
}

// "Edycja" on a system of an item's list puts the chosen system in its place;
// "Dodaj" adds every marked system, one already in the list once, silently.
TEST_F(RegulyEdytorow, ItemSystemChooserReplacesOnEditAndAddsTheMarkedOnInsert)
{
    ASSERT_EQ(wartosc("select list(sys_symbol) from systemcennik where cennik_symbol = 'OK_STD'").toString(), "PCV70");
    auto systemy = [](TFCenEdit& f) {
        QStringList s;
        for (int r = 0; r < f.systemcennik_cds.recordCount(); ++r)
            s << f.systemcennik_cds.valueAt(r, f.systemcennik_cds.fieldIndex("SYS_SYMBOL")).toString();
        s.sort();
        return s;
    };
    gdyPokazany<TFCenEdit>([&](TFCenEdit& f) {
        f.PageControl1->setCurrentWidget(f.Ograniczenia_Tab);
        ASSERT_EQ(systemy(f), QStringList{"PCV70"});
        // Edycja: the chooser opens on the row's system, one system at a time.
        gdyPokazany<TFWybierzSystem>([&](TFWybierzSystem& w) {
            EXPECT_EQ(w.System_IBQ.field("SYS_SYMBOL").asString(), QStringLiteral("PCV70"));
            EXPECT_FALSE(w.system_DBG->multiSelect());
            ASSERT_TRUE(w.System_IBQ.locate("SYS_SYMBOL", "ALU60"));
            w.Wybierz_Btn->click();
        });
        f.System_DBG->setFocus();
        QTest::mouseDClick(f.System_DBG->viewport(), Qt::LeftButton, {},
                           f.System_DBG->visualRect(f.System_DBG->model()->index(0, 0)).center());
        EXPECT_EQ(systemy(f), QStringList{"ALU60"});
        // Dodaj: the marked systems; ALU60 is in the list already.
        gdyPokazany<TFWybierzSystem>([&](TFWybierzSystem& w) {
            EXPECT_TRUE(w.system_DBG->multiSelect());
            w.system_DBG->setMarked(wiersz(w.System_IBQ, "SYS_SYMBOL", "ALU60"), true);
            w.system_DBG->setMarked(wiersz(w.System_IBQ, "SYS_SYMBOL", "ROLETY"), true);
            w.Wybierz_Btn->click();
        });
        f.System_DBN->click(platform::DbNavigator::Insert);
        EXPECT_EQ(systemy(f), (QStringList{"ALU60", "ROLETY"}));
        f.OK_Btn->click();
    });
    EXPECT_TRUE(TFCenEdit::Uruchom(nullptr, *main, aEdit, {"OK_STD"}, "OK_STD", "G_OKUCIA", "Okucia", "PL", 0));
    EXPECT_EQ(wartosc("select list(sys_symbol) from (select sys_symbol from systemcennik where cennik_symbol = "
                      "'OK_STD' order by sys_symbol)").toString(),
              "ALU60,ROLETY");
    EXPECT_TRUE(messages.messages.empty());
}

// The "Typ" list shows the system's material kind; another kind chosen there
// is stored by OK and dropped by Anuluj.
TEST_F(RegulyEdytorow, SystemMaterialKindShownAndChangedThroughTyp)
{
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        gdyPokazany<TFSysEdit>([&](TFSysEdit& f) {
            EXPECT_EQ(f.Typ_CB->currentText(), QStringLiteral("Aluminium"));
            wybierzZListy(f.Typ_CB, 2);
            EXPECT_EQ(f.Typ_CB->currentText(), QStringLiteral("Drewno"));
            (ok ? f.OK_Btn : f.Anuluj_Btn)->click();
        });
        EXPECT_EQ(TFSysEdit::Uruchom(nullptr, *main, aEdit, "ALU60", "PL", 0), ok);
        EXPECT_EQ(wartosc("select typ from system where sys_symbol = 'ALU60'").toInt(), ok ? 2 : 1);
    }
    gdyPokazany<TFSysEdit>([&](TFSysEdit& f) {
        EXPECT_EQ(f.Typ_CB->currentText(), QStringLiteral("Drewno"));
        f.Anuluj_Btn->click();
    });
    TFSysEdit::Uruchom(nullptr, *main, aEdit, "ALU60", "PL", 0);
    gdyPokazany<TFSysEdit>([&](TFSysEdit& f) {
        EXPECT_EQ(f.Typ_CB->currentText(), QStringLiteral("Rolety"));
        f.Anuluj_Btn->click();
    });
    TFSysEdit::Uruchom(nullptr, *main, aEdit, "ROLETY", "PL", 0);
}

// The feature dialog's B, I and U show the stored style on the sample and in
// the boxes; each click changes its own part of it, and OK stores the style.
TEST_F(RegulyEdytorow, FeatureFontStyleShownAndSetByBoldItalicUnderline)
{
    const struct {
        int przed;
        const char* klikniete;   // boxes clicked, in this order
        int po;
    } przypadki[] = {{0, "B", 1}, {0, "I", 2}, {3, "B", 2}, {3, "I", 1}, {1, "IU", 7}, {6, "BI", 5}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(std::to_string(p.przed) + " " + p.klikniete);
        wykonaj(QStringLiteral("update typ_cecha set fontstyle = %1 where typ_symbol = 'PCV_O1' and cecha_symbol = "
                               "'KLAMKA'").arg(p.przed));
        gdyPokazany<TFTypEdit>([&](TFTypEdit& f) {
            f.PageControl1->setCurrentWidget(f.Cechy_Tab);
            ASSERT_TRUE(f.TypCecha_cds.locate("CECHA_SYMBOL", "KLAMKA"));
            gdyPokazany<TFTypCechaEdit>([&](TFTypCechaEdit& d) {
                d.PageControl1->setCurrentIndex(1);
                const QFont s = d.Styl_Label->font();
                EXPECT_EQ(d.B_CB->isChecked(), bool(p.przed & 1));
                EXPECT_EQ(d.I_CB->isChecked(), bool(p.przed & 2));
                EXPECT_EQ(d.U_CB->isChecked(), bool(p.przed & 4));
                EXPECT_EQ(s.bold(), bool(p.przed & 1));
                EXPECT_EQ(s.italic(), bool(p.przed & 2));
                EXPECT_EQ(s.underline(), bool(p.przed & 4));
                for (const char* k = p.klikniete; *k; ++k)
                    kliknij(*k == 'B' ? d.B_CB : *k == 'I' ? d.I_CB : d.U_CB);
                const QFont t = d.Styl_Label->font();
                EXPECT_EQ(t.bold(), bool(p.po & 1));
                EXPECT_EQ(t.italic(), bool(p.po & 2));
                EXPECT_EQ(t.underline(), bool(p.po & 4));
                d.OK_Btn->click();
            });
            f.TypCecha_DBG->setFocus();
            QTest::keyClick(f.TypCecha_DBG, Qt::Key_F2);
            f.OK_Btn->click();
        });
        EXPECT_TRUE(TFTypEdit::Uruchom(nullptr, *main, aEdit, {{"PCV70", "PCV_O1"}}, "PCV70", "PCV_O1", "PL", 0));
        EXPECT_EQ(wartosc("select fontstyle from typ_cecha where typ_symbol = 'PCV_O1' and cecha_symbol = 'KLAMKA'")
                      .toInt(),
                  p.po);
    }
}

// A drawing chosen for a type that has names renames the type to the
// drawing; the type keeps its own names, a language it has already is
// reported once per name and skipped, and the drawing's other names follow.
TEST_F(RegulyEdytorow, DrawingChosenForATypeWithNamesAddsOnlyTheMissingLanguages)
{
    wykonaj("delete from typ_nazwa where typ_symbol = 'PCV_O1' and jezyk = 'DE'");
    const QString pl = wartosc("select nazwa from typ_nazwa where typ_symbol = 'PCV_O1' and jezyk = 'PL'").toString();
    const QString en = wartosc("select nazwa from typ_nazwa where typ_symbol = 'PCV_O1' and jezyk = 'EN'").toString();
    const QString de = wartosc("select nazwa from rys_nazwa where rys_symbol = 'ALU_O1' and jezyk = 'DE'").toString();
    ASSERT_FALSE(pl.isEmpty() || en.isEmpty() || de.isEmpty());
    const int cechy = wartosc("select count(*) from typ_cecha where typ_symbol = 'PCV_O1'").toInt();
    gdyPokazany<TFTypEdit>([&](TFTypEdit& f) {
        gdyPokazany<TFWybierzRys>([&](TFWybierzRys& w) {
            ASSERT_TRUE(w.Rys_IBQ->locate("RYS_SYMBOL", "ALU_O1"));
            w.wybierz_btn->click();
        });
        f.rys_SB->click();
        EXPECT_EQ(f.TypSymbol_DBEdit->text(), QStringLiteral("ALU_O1"));
        EXPECT_EQ(komunikaty(QStringLiteral("Nazwa w wybranym języku już istnieje.")), 2);
        EXPECT_FALSE(f.TypNazwa_IBQ.isEditing());
        EXPECT_EQ(f.TypNazwa_IBQ.recordCount(), 3);
        f.OK_Btn->click();
    });
    EXPECT_TRUE(TFTypEdit::Uruchom(nullptr, *main, aEdit, {{"PCV70", "PCV_O1"}}, "PCV70", "PCV_O1", "PL", 0));
    EXPECT_EQ(wartosc("select count(*) from typ where typ_symbol = 'PCV_O1'").toInt(), 0);
    auto nazwa = [&](const char* jezyk) {
        return wartosc("select nazwa from typ_nazwa where sys_symbol = 'PCV70' and typ_symbol = 'ALU_O1' and "
                       "jezyk = :J",
                       {{"J", jezyk}}).toString();
    };
    EXPECT_EQ(nazwa("PL"), pl);
    EXPECT_EQ(nazwa("EN"), en);
    EXPECT_EQ(nazwa("DE"), de);
    EXPECT_EQ(wartosc("select count(*) from typ_cecha where sys_symbol = 'PCV70' and typ_symbol = 'ALU_O1'").toInt(),
              cechy);
}

// With three types selected, moving features up and down puts them in the
// new order in every one of the types; nothing is added or lost.
TEST_F(RegulyEdytorow, MovesWithThreeTypesSelectedReorderEachOfThem)
{
    for (const char* t : {"PCV_O1", "PCV_O2", "PCV_DB"})
        ASSERT_EQ(kolejnosc(t), "PROFIL=1,SZYBA=2,KOLOR=3,OKUCIE=4,KLAMKA=5,PARAPET=6") << t;
    const int wszystkie = wartosc("select count(*) from typ_cecha").toInt();
    gdyPokazany<TFTypEdit>([&](TFTypEdit& f) {
        EXPECT_TRUE(f.selCount_label->text().endsWith(QStringLiteral(" 3")));
        ASSERT_TRUE(f.TypCecha_cds.locate("CECHA_SYMBOL", "KLAMKA"));
        f.TypCecha_DBG->setFocus();
        QTest::keyClick(f.TypCecha_DBG, Qt::Key_Up, Qt::AltModifier);
        QTest::keyClick(f.TypCecha_DBG, Qt::Key_Up, Qt::AltModifier);
        EXPECT_EQ(f.TypCecha_cds.field("CECHA_SYMBOL").asString(), QStringLiteral("KLAMKA"));
        ASSERT_TRUE(f.TypCecha_cds.locate("CECHA_SYMBOL", "PROFIL"));
        QTest::keyClick(f.TypCecha_DBG, Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(f.TypCecha_cds.field("CECHA_SYMBOL").asString(), QStringLiteral("PROFIL"));
        f.OK_Btn->click();
    });
    EXPECT_TRUE(TFTypEdit::Uruchom(nullptr, *main, aEdit, {{"PCV70", "PCV_O1"}, {"PCV70", "PCV_O2"}, {"PCV70", "PCV_DB"}},
                                   "PCV70", "PCV_O1", "PL", 0));
    for (const char* t : {"PCV_O1", "PCV_O2", "PCV_DB"})
        EXPECT_EQ(kolejnosc(t), "SZYBA=1,PROFIL=2,KLAMKA=3,KOLOR=4,OKUCIE=5,PARAPET=6") << t;
    EXPECT_EQ(wartosc("select count(*) from typ_cecha").toInt(), wszystkie);
}

// "Plik" - "Otwórz" replaces the formula by a text file's text; "Zapisz"
// writes the formula into a text file, ".txt" added to a name without one.
TEST_F(RegulyEdytorow, FormulaEditorOpensAndSavesTextFiles)
{
    const QString wzor = QStringLiteral("begin\n  Result := Szer * Wys / 1000000 * 120; // żółw\nend");
    const QString zrodlo = dir.filePath("wzor.txt");
    {
        QFile plik(zrodlo);
        ASSERT_TRUE(plik.open(QIODevice::WriteOnly));
        plik.write(wzor.toUtf8());
    }
    auto wybierzPlik = [](const QString& nazwa, QDialogButtonBox::StandardButton przycisk) {
        gdyPokazany<QFileDialog>([nazwa, przycisk](QFileDialog& d) {
            EXPECT_TRUE(d.nameFilters().join(' ').contains(QStringLiteral("*.txt")));
            auto* pole = d.findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(pole, nullptr);
            pole->setText(nazwa);
            d.findChild<QDialogButtonBox*>()->button(przycisk)->click();
        });
    };
    QString tekst = QStringLiteral("Szer");
    gdyPokazany<TFFxEdit>([&](TFFxEdit& f) {
        wybierzPlik(zrodlo, QDialogButtonBox::Open);
        f.Otworz1->trigger();
        EXPECT_EQ(f.text(), wzor);
        EXPECT_TRUE(messages.messages.empty());
        f.Editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(f.Editor, " ");
        wybierzPlik(dir.filePath("kopia"), QDialogButtonBox::Save);
        f.Zapisz1->trigger();
        QTest::mouseClick(f.OK_Btn, Qt::LeftButton);
    });
    EXPECT_TRUE(PokazFxEdit(*db, db->defaultTransaction(), nullptr, fxTyp, "PCV70", false, tekst));
    EXPECT_EQ(tekst, wzor + " ");
    QFile zapisany(dir.filePath("kopia.txt"));
    ASSERT_TRUE(zapisany.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(zapisany.readAll()), wzor + " ");
}

// A file that is no text is refused in the interface language and the
// formula stays.
TEST_F(RegulyEdytorow, FormulaEditorRefusesAFileThatIsNoTextInTheInterfaceLanguage)
{
    const auto lng = LngIni;
    LngIni = platform::IniFile::open(QStringLiteral(ZORVA_SOURCE_DIR) + "/resources/ZORVA500.LNG");
    struct Przywroc {
        std::shared_ptr<platform::IniFile> lng;
        ~Przywroc()
        {
            UiLanguageCode = "PL";
            LngIni = lng;
        }
    } przywroc{lng};
    const QString binarny = dir.filePath("obraz.txt");
    {
        QFile plik(binarny);
        ASSERT_TRUE(plik.open(QIODevice::WriteOnly));
        plik.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    }
    const struct {
        const char* jezyk;
        const char* komunikat;
    } przypadki[] = {{"PL", "Plik nie jest tekstem UTF-8: "}, {"EN", "The file is not UTF-8 text: "}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.jezyk);
        UiLanguageCode = QString::fromLatin1(p.jezyk);
        messages.messages.clear();
        QString tekst = QStringLiteral("Szer");
        gdyPokazany<TFFxEdit>([&](TFFxEdit& f) {
            gdyPokazany<QFileDialog>([&](QFileDialog& d) {
                d.findChild<QLineEdit*>("fileNameEdit")->setText(binarny);
                d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
            });
            f.Otworz1->trigger();
            EXPECT_EQ(f.text(), QStringLiteral("Szer"));
            QTest::mouseClick(f.Anuluj_Btn, Qt::LeftButton);
        });
        EXPECT_FALSE(PokazFxEdit(*db, db->defaultTransaction(), nullptr, fxCechy, "PCV70", true, tekst));
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, QString::fromLatin1(p.komunikat) + binarny);
    }
}
