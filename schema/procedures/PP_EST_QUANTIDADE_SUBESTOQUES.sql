-- The quantity on hand of a product in every sub-stock (ESTSUBESTOQUE in its natural order)
-- at the current point of a competence, as the stock screens read it: after the product's
-- last item of that competence in the sub-stock (0 when not above 0), else the opening of
-- the competence. Arguments: product, year, month.
--
-- It is the quantity of PP_EST_RECALCULA_PRODUTO's last row, or of PP_EST_GET_SALDO_ANTERIOR
-- when the competence has no item, without walking the items one by one: quantities add up,
-- so the stored balance of the latest earlier competence plus what the items of every later
-- month moved (PP_EST_QUANTIDADE_MOVIDA, a year at a time) is the same number. With no stored
-- balance the months count from the first year holding an item with a competence. The sums
-- are exact (NUMERIC), where the walk adds in DOUBLE PRECISION.
SET TERM ^ ;

CREATE OR ALTER PROCEDURE PP_EST_QUANTIDADE_SUBESTOQUES (A_PRODUTO INTEGER, A_ANO INTEGER, A_MES INTEGER)
RETURNS (CD_SUBESTOQUE INTEGER, QUANTIDADE DOUBLE PRECISION)
AS
  DECLARE RA INTEGER;
  DECLARE RM INTEGER;
  DECLARE ANO INTEGER;
  DECLARE MES INTEGER;
  DECLARE PRIMEIRO INTEGER;
  DECLARE ABERTURA DOUBLE PRECISION;
  DECLARE MOVIDO NUMERIC(18,4);
  DECLARE NO_ANO NUMERIC(18,4);
  DECLARE NO_MES NUMERIC(18,4);
  DECLARE ITENS INTEGER;
BEGIN
  FOR SELECT CODIGO FROM ESTSUBESTOQUE INTO :CD_SUBESTOQUE DO
  BEGIN
    RA = NULL;
    ABERTURA = 0;
    SELECT FIRST 1 ANO, MES, QUANTIDADE FROM ESTPRODUTOESTOQUE
     WHERE CODPRODUTO = :A_PRODUTO AND CODSUBESTOQUE = :CD_SUBESTOQUE
       AND (ANO < :A_ANO OR (ANO = :A_ANO AND MES < :A_MES))
     ORDER BY ANO DESC, MES DESC
      INTO :RA, :RM, :ABERTURA;
    -- The first month counted: the one after the stored balance, else January of the first
    -- year with an item (each side's index gives its first year).
    IF (RA IS NOT NULL) THEN
    BEGIN
      ANO = IIF(RM >= 12, RA + 1, RA);
      MES = IIF(RM >= 12, 1, RM + 1);
    END
    ELSE
    BEGIN
      ANO = NULL;
      PRIMEIRO = NULL;
      MES = 1;
      SELECT FIRST 1 COMPETENCIA_ANO FROM ESTMOVIQUANTIDADE
       WHERE PRODUTO = :A_PRODUTO AND SUB_ESTOQUE_DESTINO = :CD_SUBESTOQUE AND COMPETENCIA_ANO > 0
       ORDER BY PRODUTO, SUB_ESTOQUE_DESTINO, COMPETENCIA_ANO
        INTO :ANO;
      SELECT FIRST 1 COMPETENCIA_ANO FROM ESTMOVIQUANTIDADE
       WHERE PRODUTO = :A_PRODUTO AND SUB_ESTOQUE_ORIGEN = :CD_SUBESTOQUE AND COMPETENCIA_ANO > 0
       ORDER BY PRODUTO, SUB_ESTOQUE_ORIGEN, COMPETENCIA_ANO
        INTO :PRIMEIRO;
      ANO = MINVALUE(COALESCE(ANO, PRIMEIRO, A_ANO), COALESCE(PRIMEIRO, ANO, A_ANO));
    END
    -- The months before this one, then this month.
    MOVIDO = 0;
    WHILE (ANO <= A_ANO) DO
    BEGIN
      IF (ANO < A_ANO OR MES < A_MES) THEN
      BEGIN
        SELECT QUANTIDADE FROM PP_EST_QUANTIDADE_MOVIDA(:A_PRODUTO, :CD_SUBESTOQUE, :ANO, :MES,
                                                        IIF(:ANO < :A_ANO, 12, :A_MES - 1))
          INTO :NO_ANO;
        MOVIDO = MOVIDO + NO_ANO;
      END
      ANO = ANO + 1;
      MES = 1;
    END
    SELECT QUANTIDADE, ITENS FROM PP_EST_QUANTIDADE_MOVIDA(:A_PRODUTO, :CD_SUBESTOQUE, :A_ANO, :A_MES, :A_MES)
      INTO :NO_MES, :ITENS;
    IF (ITENS > 0) THEN
      QUANTIDADE = MAXVALUE(COALESCE(ABERTURA, 0) + (MOVIDO + NO_MES), 0);
    ELSE
      QUANTIDADE = COALESCE(ABERTURA, 0) + MOVIDO;
    SUSPEND;
  END
END^

SET TERM ; ^
