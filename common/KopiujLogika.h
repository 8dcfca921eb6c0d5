#pragma once
// The statements of the record transfer (TKopiuj): what an export reads, what
// an import writes and what it asks the database to keep keys, numbers,
// symbols and names unique. Parameters are named (":ID", ":S", ...) and bound
// by the caller.

#include <QString>
#include <QStringList>

// The columns of table :T from the server catalogue, in their order: name,
// type, sub type, scale, character length, byte length.
QString SqlKolumnyTabeli();
// The settings row.
QString SqlUstawienia();
// An insert of one row of `tabela` with every column of `kolumny` as a parameter.
QString SqlWstawWiersz(const QString& tabela, const QStringList& kolumny);

// Every row of `tabela` whose `kolumna` equals the parameter `parametr`.
QString SqlWiersze(const QString& tabela, const QString& kolumna, const QString& parametr);
// The rows of a type's table (:S system, :T type) and of a price-list item's table (:C).
QString SqlWierszeTypu(const QString& tabela);
QString SqlWierszeCennika(const QString& tabela);
// The own discounts of a window, an add-on and a document (:ID).
QString SqlRabatyOkna();
QString SqlRabatyDodatku();
QString SqlRabatyDokumentu();
// The firm in the shape of a customer row (a production order carries its producer).
QString SqlFirmaJakoKlient();
// The customer of document :ID.
QString SqlKlientDokumentu();
// The production order made from order :ID.
QString SqlZlecenieZamowienia();

// Keys of the rows below a row, in their order: the sashes of window :ID, the
// windows and the add-ons of document :ID (`tylkoDodatki`: add-ons without
// services), the types of system :S, the items of price-list group :G.
QString SqlSkrzydlaOkna();
QString SqlOknaDokumentu();
QString SqlDodatkiDokumentu(bool tylkoDodatki);
QString SqlTypySystemu();
QString SqlCennikiGrupy();

// The import's questions: a customer with name :N, address :A and town :M;
// the removal of customer :K's addresses; customers with tax number :N;
// documents of kind :TYP numbered :NR1 with suffix :NR2 (an empty and a
// missing suffix are one number); rows of `tabela` with symbol :S.
QString SqlKlientPoAdresie();
QString SqlUsunAdresyKlienta();
QString SqlKlienciZNip();
QString SqlDokumentyZNumerem();
QString SqlSymbolZajety(const QString& tabela);
// Names taken in language :J (:N; types per system :S) in a names table;
// empty for a table whose names need not be unique.
QString SqlNazwaZajeta(const QString& tabela);
