/* Demo: counters past the rows written above. */

-- Ids and generated symbols continue above every demo id and numeric symbol.
SET GENERATOR ID_GEN TO 10000;
-- Offer 1/OF and order 1/ZAM are taken.
SET GENERATOR OFERTA_NR1 TO 1;
SET GENERATOR ZAM_NR1 TO 1;
