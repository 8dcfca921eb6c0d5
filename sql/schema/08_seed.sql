/*
  Rows every database needs, demo or not:
  - the single settings row; BAZA_V is the program's major.minor version and
    is checked at start. It stays empty here: zorva-createdb writes the
    version of the build as its very last step, so a database whose creation
    stopped half-way has none and is recognised as incomplete;
  - the default document language PL;
  - the base currency (KURS = 1);
  - the VAT rates, one of them the default;
  - the built-in units (SZT is the default unit, "%" marks percentage items);
  - the built-in top price-list groups DODATKI, USLUGI and RABATY;
  - payment kinds (a new invoice needs one);
  - the item "NULL" that stands for "no item" in a feature's value list.
  The demo data adds further languages and names.
*/

INSERT INTO USTAWIENIA (ID, DOPLATA_PROC, SPOSOB_WYCENY, RABAT_SZYBA, RABAT_KOLOR, RABAT_OKUCIE,
  RABAT_DODATKI, OFERTA_NR2, ZAM_NR2, ZAMUSLUG_NR2, ZLECENIE_NR2,
  OFERTA_TERMIN, ZAM_TERMIN, ZAMUSLUG_TERMIN, USLUGIDOZAM, DODATKIDOZLEC,
  KOPIA_OFERTY, ZMIANA_OFERTY, ZMIANA_ZAM, BAZA_V, FAKTURA_NR2, WZ_NR2,
  ILOSC_KOPII, DEALER, VAT_ZLEC, CENAUP)
VALUES (GEN_ID(ID_GEN, 1), 0, 0, 0, 0, 0,
  0, '', '', '', '',
  14, 30, 14, 0, 0,
  0, 0, 0, NULL, '', '',
  1, 0, 23, 0);

INSERT INTO JEZYK (JEZYK, DEF) VALUES ('PL', 1);

INSERT INTO WALUTA (WALUTA, KURS) VALUES ('PLN', 1);

INSERT INTO VAT (VAT, DEF) VALUES (23, 1);
INSERT INTO VAT (VAT, DEF) VALUES (8, 0);
INSERT INTO VAT (VAT, DEF) VALUES (0, 0);

INSERT INTO JM (JM) VALUES ('SZT');
INSERT INTO JM (JM) VALUES ('M');
INSERT INTO JM (JM) VALUES ('M2');
INSERT INTO JM (JM) VALUES ('%');
INSERT INTO JM_NAZWA (JEZYK, JM, NAZWA) VALUES ('PL', 'SZT', 'szt.');
INSERT INTO JM_NAZWA (JEZYK, JM, NAZWA) VALUES ('PL', 'M', 'm');
INSERT INTO JM_NAZWA (JEZYK, JM, NAZWA) VALUES ('PL', 'M2', 'm²');
INSERT INTO JM_NAZWA (JEZYK, JM, NAZWA) VALUES ('PL', '%', '%');

INSERT INTO CENNIKGR (GRUPA_SYMBOL, LP, UKRYJ, PARENT_SYMBOL) VALUES ('DODATKI', 1, 0, NULL);
INSERT INTO CENNIKGR (GRUPA_SYMBOL, LP, UKRYJ, PARENT_SYMBOL) VALUES ('USLUGI', 2, 0, NULL);
INSERT INTO CENNIKGR (GRUPA_SYMBOL, LP, UKRYJ, PARENT_SYMBOL) VALUES ('RABATY', 3, 0, NULL);
INSERT INTO CENNIKGR_NAZWA (GRUPA_SYMBOL, JEZYK, NAZWA) VALUES ('DODATKI', 'PL', 'Dodatki');
INSERT INTO CENNIKGR_NAZWA (GRUPA_SYMBOL, JEZYK, NAZWA) VALUES ('USLUGI', 'PL', 'Usługi');
INSERT INTO CENNIKGR_NAZWA (GRUPA_SYMBOL, JEZYK, NAZWA) VALUES ('RABATY', 'PL', 'Rabaty');

INSERT INTO PLATNOSC (PLATNOSC_SYMBOL, DEF) VALUES ('GOTOWKA', 1);
INSERT INTO PLATNOSC (PLATNOSC_SYMBOL, DEF) VALUES ('PRZELEW', 0);
INSERT INTO PLATNOSC_NAZWA (PLATNOSC_SYMBOL, JEZYK, NAZWA) VALUES ('GOTOWKA', 'PL', 'gotówka');
INSERT INTO PLATNOSC_NAZWA (PLATNOSC_SYMBOL, JEZYK, NAZWA) VALUES ('PRZELEW', 'PL', 'przelew');

-- Kept directly in a top group: the add-on choosers list sub-groups only, so
-- it shows up solely where a feature's value list offers it.
INSERT INTO CENNIK (CENNIK_SYMBOL, GRUPA_SYMBOL, LP, DO_OKNA, DO_OFERTY, UKRYJ, CENA, TAB,
  JM, WALUTA, VAT, WEB, RABAT_SYSTEMU)
VALUES ('NULL', 'DODATKI', 0, 0, 0, 0, 0, 0, 'SZT', 'PLN', 23, 0, 0);
INSERT INTO CENNIK_NAZWA (CENNIK_SYMBOL, JEZYK, NAZWA) VALUES ('NULL', 'PL', 'brak');
