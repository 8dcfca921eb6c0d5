/*
  Generators. The program names them without quotes, in any letter case
  ("id_gen", "zamUslug_nr1"), so they are created upper-case and unquoted.
*/

-- Every row id and every generated catalogue symbol.
CREATE SEQUENCE ID_GEN;

-- Running document numbers, one counter per kind.
CREATE SEQUENCE OFERTA_NR1;    -- offers (DOKUMENT.TYP 0)
CREATE SEQUENCE ZAM_NR1;       -- orders (TYP 1)
CREATE SEQUENCE ZAMUSLUG_NR1;  -- service orders (TYP 2)
CREATE SEQUENCE ZLECENIE_NR1;  -- production orders (TYP 3)
CREATE SEQUENCE FAKTURA_NR1;   -- invoices and pro-formas (FAKTURA.TYP 0, 1)
CREATE SEQUENCE WZ_NR1;        -- delivery notes (FAKTURA.TYP 2)
