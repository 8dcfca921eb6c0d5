/*
  Triggers. No trigger assigns ids: clients draw them from ID_GEN before the insert.
*/

SET TERM ^ ;

/* There is exactly one base currency: a second row with KURS = 1 is refused.
   Renaming the base currency itself is allowed. */
CREATE TRIGGER WALUTA_BIU FOR WALUTA
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF (NEW.KURS = 1) THEN
    IF (EXISTS (SELECT 1 FROM WALUTA W
                 WHERE W.KURS = 1
                   AND W.WALUTA <> NEW.WALUTA
                   AND W.WALUTA IS DISTINCT FROM OLD.WALUTA)) THEN
      EXCEPTION E_WALUTA1;
END^

/* Key symbols and second symbols ("Symbol 2") of systems, types and items
   share one name space per table: a new or renamed key may not equal the
   SYMBOL of another row (for types: another type of the same system).
   SYMBOL against SYMBOL is covered by the *_SYMBOL_UNIQUE constraints.
   Only a new or changed key is checked, so cascaded renames of the system
   key and package updates of other columns pass. */
CREATE TRIGGER SYSTEM_BIU FOR SYSTEM
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF (INSERTING OR NEW.SYS_SYMBOL <> OLD.SYS_SYMBOL) THEN
    IF (EXISTS (SELECT 1 FROM SYSTEM S
                 WHERE S.SYMBOL = NEW.SYS_SYMBOL
                   AND S.SYS_SYMBOL IS DISTINCT FROM OLD.SYS_SYMBOL)) THEN
      EXCEPTION E_SYMBOLEXISTS;
END^

CREATE TRIGGER TYP_BIU FOR TYP
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF (INSERTING OR NEW.TYP_SYMBOL <> OLD.TYP_SYMBOL) THEN
    IF (EXISTS (SELECT 1 FROM TYP T
                 WHERE T.SYS_SYMBOL = NEW.SYS_SYMBOL
                   AND T.SYMBOL = NEW.TYP_SYMBOL
                   AND T.TYP_SYMBOL IS DISTINCT FROM OLD.TYP_SYMBOL)) THEN
      EXCEPTION E_SYMBOLEXISTS;
END^

CREATE TRIGGER CENNIK_BIU FOR CENNIK
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF (INSERTING OR NEW.CENNIK_SYMBOL <> OLD.CENNIK_SYMBOL) THEN
    IF (EXISTS (SELECT 1 FROM CENNIK C
                 WHERE C.SYMBOL = NEW.CENNIK_SYMBOL
                   AND C.CENNIK_SYMBOL IS DISTINCT FROM OLD.CENNIK_SYMBOL)) THEN
      EXCEPTION E_SYMBOLEXISTS;
END^

/* A drawing name may be used by one drawing only, in any language; the same
   drawing may carry one name in several languages. Rows of the drawing being
   renamed (old symbol) do not count. */
CREATE TRIGGER RYS_NAZWA_BIU FOR RYS_NAZWA
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
  IF (INSERTING OR NEW.NAZWA IS DISTINCT FROM OLD.NAZWA) THEN
    IF (EXISTS (SELECT 1 FROM RYS_NAZWA R
                 WHERE R.NAZWA = NEW.NAZWA
                   AND R.RYS_SYMBOL <> NEW.RYS_SYMBOL
                   AND R.RYS_SYMBOL IS DISTINCT FROM OLD.RYS_SYMBOL)) THEN
      EXCEPTION RYSNAZWA_UNIQUE;
END^

/* Delete permissions of sales staff (role HANDLOWIEC): no customer may be
   deleted, and only documents and invoices saved by the user himself
   (USERNAME = CURRENT_USER). Other roles may delete.
   A row deleted by the cascade of a permitted parent delete passes: by then
   the parent row (customer or order) is already gone. */
CREATE TRIGGER KLIENT_BD FOR KLIENT
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
  IF (CURRENT_ROLE = 'HANDLOWIEC') THEN
    EXCEPTION E_NOPERMISSION;
END^

CREATE TRIGGER DOKUMENT_BD FOR DOKUMENT
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
  IF (CURRENT_ROLE = 'HANDLOWIEC'
      AND UPPER(TRIM(COALESCE(OLD.USERNAME, ''))) <> UPPER(CURRENT_USER)) THEN
  BEGIN
    IF (EXISTS (SELECT 1 FROM KLIENT K WHERE K.KLIENT_ID = OLD.KLIENT_ID)
        AND (OLD.FKDOKUMENT_ID IS NULL
             OR EXISTS (SELECT 1 FROM DOKUMENT D WHERE D.DOKUMENT_ID = OLD.FKDOKUMENT_ID))) THEN
      EXCEPTION E_NOPERMISSION;
  END
END^

CREATE TRIGGER FAKTURA_BD FOR FAKTURA
ACTIVE BEFORE DELETE POSITION 0
AS
BEGIN
  IF (CURRENT_ROLE = 'HANDLOWIEC'
      AND UPPER(TRIM(COALESCE(OLD.USERNAME, ''))) <> UPPER(CURRENT_USER)) THEN
    EXCEPTION E_NOPERMISSION;
END^

SET TERM ; ^
