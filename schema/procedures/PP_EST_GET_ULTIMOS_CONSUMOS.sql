-- Consumption of a product in the last A_MESES calendar months, the current one included,
-- oldest first: per month the quantity consumed (CONSUMO) and the days the month counts
-- (DIAS), so that CONSUMO / DIAS is a daily rate.
--
-- Consumed is what left the hospital's stock for use: exits to in-patients and emergency
-- patients (SPA, SPP), consumption exits (SCO) and sales (PDV), confirmed, each with
-- QUANTIDADE - QUANTIDADE_DEVOLVIDA, by DATA_MOVIMENTO, over all sub-stocks. Transfers,
-- adjustments, expiry, discards, loans and donations are not consumption.
--
-- A month counts its days up to today, and from the product's first confirmed item on: the
-- months before the product was ever moved are left out (a product that never moved gives
-- no row), so a new product's rate is not diluted by months it did not exist.
SET TERM ^ ;

CREATE OR ALTER PROCEDURE PP_EST_GET_ULTIMOS_CONSUMOS (A_PRODUTO INTEGER, A_MESES INTEGER)
RETURNS (ANO INTEGER, MES INTEGER, CONSUMO DOUBLE PRECISION, DIAS INTEGER)
AS
  DECLARE HOJE DATE;
  DECLARE PRIMEIRO DATE;
  DECLARE INICIO_MES DATE;
  DECLARE FIM_MES DATE;
  DECLARE DE DATE;
  DECLARE ATE DATE;
  DECLARE N INTEGER;
BEGIN
  HOJE = CURRENT_DATE;
  SELECT MIN(DATA_MOVIMENTO) FROM ESTMOVIQUANTIDADE
   WHERE PRODUTO = :A_PRODUTO AND REG_CONFIRMADO = 'T'
    INTO :PRIMEIRO;
  IF (PRIMEIRO IS NULL OR COALESCE(A_MESES, 0) <= 0) THEN
    EXIT;
  N = A_MESES - 1;
  WHILE (N >= 0) DO
  BEGIN
    INICIO_MES = DATEADD(-N MONTH TO (HOJE - EXTRACT(DAY FROM HOJE) + 1));
    FIM_MES = DATEADD(1 MONTH TO INICIO_MES) - 1;
    DE = IIF(PRIMEIRO > INICIO_MES, PRIMEIRO, INICIO_MES);
    ATE = IIF(HOJE < FIM_MES, HOJE, FIM_MES);
    IF (DE <= ATE) THEN
    BEGIN
      ANO = EXTRACT(YEAR FROM INICIO_MES);
      MES = EXTRACT(MONTH FROM INICIO_MES);
      DIAS = ATE - DE + 1;
      SELECT COALESCE(SUM(QUANTIDADE - COALESCE(QUANTIDADE_DEVOLVIDA, 0)), 0) FROM ESTMOVIQUANTIDADE
       WHERE PRODUTO = :A_PRODUTO AND REG_CONFIRMADO = 'T'
         AND DATA_MOVIMENTO BETWEEN :INICIO_MES AND :FIM_MES
         AND UPPER(TRIM(TIPO_OPERACAO)) IN ('SPA', 'SPP', 'SCO', 'PDV')
        INTO :CONSUMO;
      SUSPEND;
    END
    N = N - 1;
  END
END^

SET TERM ; ^
