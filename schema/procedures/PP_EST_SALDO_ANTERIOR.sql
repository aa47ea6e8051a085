-- Opening position of a competence: the closing position of the one before.
--
-- That is the stored ESTPRODUTOESTOQUE row of the latest earlier competence, carried through
-- the items of any competences between that row and this one (none when every month was
-- reprocessed). With no stored row at all the walk starts at zero from the product's first
-- item. Competences are therefore reprocessed oldest first; reprocessing an older one leaves
-- the stored rows of later ones as they are until those are reprocessed too. Items without
-- a competence (year or month 0) belong to no month, so they neither start the walk nor
-- count in any opening.
--
-- The first item is the first entry of the product's own indexes in competence order
-- (IX_ESTMOVIQ_DESTINO and IX_ESTMOVIQ_ORIGEM, one read each); the month's filter is written
-- as an expression so that the optimizer neither adds IX_ESTMOVIQ_COMPETENCIA to the lookup
-- (a walk of the whole month) nor lets it end the index range.
SET TERM ^ ;

CREATE OR ALTER PROCEDURE PP_EST_SALDO_ANTERIOR (
  A_PRODUTO INTEGER, A_SUBESTOQUE INTEGER, A_ANO INTEGER, A_MES INTEGER)
RETURNS (QUANTIDADE DOUBLE PRECISION, CUSTO DOUBLE PRECISION)
AS
  DECLARE ALVO INTEGER;
  DECLARE MES_I INTEGER;
  DECLARE RA INTEGER;
  DECLARE RM INTEGER;
  DECLARE PRIMEIRO INTEGER;
  DECLARE NQ DOUBLE PRECISION;
  DECLARE NC DOUBLE PRECISION;
  DECLARE FQ DOUBLE PRECISION;
  DECLARE FC DOUBLE PRECISION;
BEGIN
  QUANTIDADE = 0;
  CUSTO = 0;
  ALVO = A_ANO * 12 + A_MES - 1;
  RA = NULL;
  SELECT FIRST 1 ANO, MES, QUANTIDADE, CUSTOMEDIO FROM ESTPRODUTOESTOQUE
   WHERE CODPRODUTO = :A_PRODUTO AND CODSUBESTOQUE = :A_SUBESTOQUE
     AND (ANO < :A_ANO OR (ANO = :A_ANO AND MES < :A_MES))
   ORDER BY ANO DESC, MES DESC
    INTO :RA, :RM, :QUANTIDADE, :CUSTO;
  IF (RA IS NOT NULL) THEN
    MES_I = RA * 12 + RM;
  ELSE
  BEGIN
    -- The first item of each side: the first entry of its index in competence order.
    MES_I = NULL;
    PRIMEIRO = NULL;
    SELECT FIRST 1 COMPETENCIA_ANO * 12 + COMPETENCIA_MES - 1 FROM ESTMOVIQUANTIDADE
     WHERE PRODUTO = :A_PRODUTO AND SUB_ESTOQUE_DESTINO = :A_SUBESTOQUE
       AND COMPETENCIA_ANO > 0 AND COMPETENCIA_MES + 0 > 0
     ORDER BY PRODUTO, SUB_ESTOQUE_DESTINO, COMPETENCIA_ANO, COMPETENCIA_MES
      INTO :MES_I;
    SELECT FIRST 1 COMPETENCIA_ANO * 12 + COMPETENCIA_MES - 1 FROM ESTMOVIQUANTIDADE
     WHERE PRODUTO = :A_PRODUTO AND SUB_ESTOQUE_ORIGEN = :A_SUBESTOQUE
       AND COMPETENCIA_ANO > 0 AND COMPETENCIA_MES + 0 > 0
     ORDER BY PRODUTO, SUB_ESTOQUE_ORIGEN, COMPETENCIA_ANO, COMPETENCIA_MES
      INTO :PRIMEIRO;
    MES_I = MINVALUE(COALESCE(MES_I, PRIMEIRO), COALESCE(PRIMEIRO, MES_I));
  END
  QUANTIDADE = COALESCE(QUANTIDADE, 0);
  CUSTO = COALESCE(CUSTO, 0);
  MES_I = COALESCE(MES_I, ALVO);
  WHILE (MES_I < ALVO) DO
  BEGIN
    FQ = QUANTIDADE;
    FC = CUSTO;
    FOR SELECT QT_DEPOIS, CUSTO_DEPOIS
          FROM PP_EST_ITENS_COMPETENCIA(:A_PRODUTO, :A_SUBESTOQUE, :MES_I / 12, MOD(:MES_I, 12) + 1, :QUANTIDADE, :CUSTO)
          INTO :NQ, :NC
    DO
    BEGIN
      FQ = NQ;
      FC = NC;
    END
    QUANTIDADE = FQ;
    CUSTO = FC;
    MES_I = MES_I + 1;
  END
  SUSPEND;
END^

SET TERM ; ^
