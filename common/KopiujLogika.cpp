/*
 * Builds the SQL texts for copying records and runs none of them, so the functions share no state
 * and can be called in any order. Values stay named parameters for the caller to bind; table and
 * column names cannot be bound in SQL, so they are pasted into the text. Names pasted in double
 * quotes must match the catalogue's spelling exactly, while unquoted ones are folded by the
 * server.
 */
#include "common/KopiujLogika.h"

QString SqlKolumnyTabeli()
{
    // rdb$relation_fields holds the names and order of the columns, but their types sit in the row
    // of rdb$fields that rdb$field_source names, hence the join. :T is compared as text, so it
    // must be spelled as in the catalogue.
    return QStringLiteral(
        "select rf.rdb$field_name, f.rdb$field_type, f.rdb$field_sub_type, f.rdb$field_scale, "
        "f.rdb$character_length, f.rdb$field_length from rdb$relation_fields rf "
        "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
        "where rf.rdb$relation_name = :T order by rf.rdb$field_position");
}

QString SqlUstawienia()
{
    return QStringLiteral("select * from ustawienia");
}

// Both lists are filled in one loop, so the nth parameter belongs to the nth column: columns A and
// B of T give insert into "T" ("A","B") values ( :A, :B). The list must not be empty, as "()" is
// not valid SQL.
QString SqlWstawWiersz(const QString& tabela, const QStringList& kolumny)
{
    QStringList cols, params;
    for (const QString& c : kolumny) {
        cols << QLatin1Char('"') + c + QLatin1Char('"');
        params << QStringLiteral(" :") + c;
    }
    // The three-argument arg() replaces all markers in one pass, so a "%2" inside a name would not
    // be expanded again.
    return QStringLiteral("insert into \"%1\" (%2) values (%3)").arg(tabela, cols.join(','), params.join(','));
}

// `parametr` comes without its colon and keeps its case: OKNO, DOKUMENT_ID and ID give "select *
// from okno where dokument_id = :ID".
QString SqlWiersze(const QString& tabela, const QString& kolumna, const QString& parametr)
{
    return QStringLiteral("select * from %1 where %2 = :%3").arg(tabela.toLower(), kolumna.toLower(), parametr);
}

QString SqlWierszeTypu(const QString& tabela)
{
    return QStringLiteral("select * from %1 where sys_symbol = :S and typ_symbol = :T").arg(tabela.toLower());
}

QString SqlWierszeCennika(const QString& tabela)
{
    return QStringLiteral("select * from %1 where cennik_symbol = :C").arg(tabela.toLower());
}

QString SqlRabatyOkna()
{
    // The null tests leave out rows that also name an add-on or a customer.
    return QStringLiteral("select * from rabat where okno_id = :ID and dodatek_id is null and klient_id is null");
}

QString SqlRabatyDodatku()
{
    return QStringLiteral("select * from rabat where dodatek_id = :ID and okno_id is null and klient_id is null");
}

QString SqlRabatyDokumentu()
{
    return QStringLiteral(
        "select * from rabat where dokument_id = :ID and okno_id is null and dodatek_id is null and klient_id is null");
}

QString SqlFirmaJakoKlient()
{
    // The aliases give the firm's columns customer names, and the constant 0 stands in klient_id
    // and typ.
    return QStringLiteral(
        "select 0 klient_id, 0 typ, firmanazwa nazwa, firmaadres adres, firmamiasto miasto, firmakod kod, "
        "firmatel tel, firmafax fax, firmaemail email, firmawww www, firmanip nip from ustawienia");
}

QString SqlKlientDokumentu()
{
    return QStringLiteral("select k.* from klient k, dokument d where k.klient_id = d.klient_id and d.dokument_id = :ID");
}

QString SqlZlecenieZamowienia()
{
    return QStringLiteral("select * from dokument where fkdokument_id = :ID and typ = 3");
}

QString SqlSkrzydlaOkna()
{
    return QStringLiteral("select skrzydlo_id from skrzydlo where okno_id = :ID order by skrzydlo_id");
}

QString SqlOknaDokumentu()
{
    // okno_id settles the order of rows with equal lp.
    return QStringLiteral("select okno_id from okno where dokument_id = :ID order by lp, okno_id");
}

QString SqlDodatkiDokumentu(bool tylkoDodatki)
{
    return tylkoDodatki
               ? QStringLiteral("select dodatek_id from dodatek where dokument_id = :ID and typ = 0 order by lp, dodatek_id")
               : QStringLiteral("select dodatek_id from dodatek where dokument_id = :ID order by lp, dodatek_id");
}

QString SqlTypySystemu()
{
    return QStringLiteral("select typ_symbol from typ where sys_symbol = :S order by lp, typ_symbol");
}

QString SqlCennikiGrupy()
{
    return QStringLiteral("select cennik_symbol from cennik where grupa_symbol = :G order by lp, cennik_symbol");
}

QString SqlKlientPoAdresie()
{
    return QStringLiteral("select klient_id from klient where nazwa = :N and adres = :A and miasto = :M");
}

QString SqlUsunAdresyKlienta()
{
    return QStringLiteral("delete from klient_adres where klient_id = :K");
}

QString SqlKlienciZNip()
{
    return QStringLiteral("select count(*) from klient where nip = :N");
}

QString SqlDokumentyZNumerem()
{
    // Null and '' both become '' on either side, so they compare equal. The cast gives the bare
    // parameter a type.
    return QStringLiteral("select count(*) from dokument where typ = :TYP and nr1 = :NR1 and "
                          "coalesce(nr2, '') = coalesce(cast(:NR2 as varchar(30)), '')");
}

QString SqlSymbolZajety(const QString& tabela)
{
    return QStringLiteral("select count(*) from \"%1\" where symbol = :S").arg(tabela);
}

QString SqlNazwaZajeta(const QString& tabela)
{
    if (tabela == QLatin1String("SYSTEM_NAZWA"))
        return QStringLiteral("select count(*) from system_nazwa where jezyk = :J and nazwa = :N");
    // Here :S has to be bound as well, since the same name may occur under another system.
    if (tabela == QLatin1String("TYP_NAZWA"))
        return QStringLiteral("select count(*) from typ_nazwa where sys_symbol = :S and jezyk = :J and nazwa = :N");
    if (tabela == QLatin1String("CENNIKGR_NAZWA"))
        return QStringLiteral("select count(*) from cennikgr_nazwa where jezyk = :J and nazwa = :N");
    if (tabela == QLatin1String("CENNIK_NAZWA"))
        return QStringLiteral("select count(*) from cennik_nazwa where jezyk = :J and nazwa = :N");
    // The caller has to test for this empty text before running it. The comparisons above are
    // case-sensitive, so "typ_nazwa" ends here too.
    return QString();
}
