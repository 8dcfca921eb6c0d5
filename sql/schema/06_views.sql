/*
  V_FAKTURY: invoice register rows (final invoices only: pro-formas are not
  sales and delivery notes carry no values).
  Values are in the base currency (line prices are stored in it). Each line
  is rounded to 2 decimals (halves away from zero) before summing, gross per
  line from the rounded net, so the register agrees with the invoice's own
  per-line totals. An invoice without lines gives 0, not NULL.
  NR is the printed number: NR1 followed directly by NR2.
*/
CREATE VIEW V_FAKTURY (
  FAKTURA_ID, KLIENT_ID, NAZWA, NIP, NR1, NR2, NR, WALUTA, KURS, DATA,
  DATA_ZAPLATY, PLATNOSC_SYMBOL, MIESIAC, ROK,
  WARTOSC_NETTO, WARTOSC_VAT, WARTOSC_BRUTTO)
AS
SELECT
  F.FAKTURA_ID,
  F.KLIENT_ID,
  K.NAZWA,
  K.NIP,
  F.NR1,
  F.NR2,
  CAST(COALESCE(F.NR1, '') || COALESCE(F.NR2, '') AS VARCHAR(60) CHARACTER SET UTF8),
  F.WALUTA,
  F.KURS,
  F.DATA,
  F.DATA_ZAPLATY,
  F.PLATNOSC_SYMBOL,
  CAST(EXTRACT(MONTH FROM F.DATA) AS SMALLINT),
  CAST(EXTRACT(YEAR FROM F.DATA) AS SMALLINT),
  CAST(COALESCE(SUM(L.NETTO), 0) AS NUMERIC(18,2)),
  CAST(COALESCE(SUM(L.BRUTTO - L.NETTO), 0) AS NUMERIC(18,2)),
  CAST(COALESCE(SUM(L.BRUTTO), 0) AS NUMERIC(18,2))
FROM FAKTURA F
JOIN KLIENT K ON K.KLIENT_ID = F.KLIENT_ID
LEFT JOIN (
  SELECT E.FAKTURA_ID,
         ROUND(E.ILOSC * E.CENA, 2) AS NETTO,
         -- (100 + VAT) / 100.00 keeps 6 decimals, so rates like 8.5 stay exact
         ROUND(ROUND(E.ILOSC * E.CENA, 2) * (100 + E.VAT) / 100.00, 2) AS BRUTTO
  FROM FAKTURA_EL E
) L ON L.FAKTURA_ID = F.FAKTURA_ID
WHERE F.TYP = 1
GROUP BY F.FAKTURA_ID, F.KLIENT_ID, K.NAZWA, K.NIP, F.NR1, F.NR2, F.WALUTA, F.KURS,
         F.DATA, F.DATA_ZAPLATY, F.PLATNOSC_SYMBOL;
