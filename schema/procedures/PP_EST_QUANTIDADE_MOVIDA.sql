-- The quantity a product's items moved in one sub-stock over months A_MES_INI to A_MES_FIM of
-- competence year A_ANO, by the cost rule of PP_EST_ITENS_COMPETENCIA: entries into the
-- sub-stock add, exits from it and the items of a return invoice taken from it subtract,
-- each with QUANTIDADE - QUANTIDADE_DEVOLVIDA; ITENS counts the items that moved it.
--
-- Each side comes through its own index with the year and months as the index's bounds
-- (named in PLAN, so that IX_ESTMOVIQ_COMPETENCIA is never walked instead). Operation codes
-- are compared as stored first and in upper case only when that fails (a code of VARCHAR(3)
-- with a leading blank matches none either way, so there is nothing to trim); UPPER on every
-- item was most of the cost of a walk.
SET TERM ^ ;

CREATE OR ALTER PROCEDURE PP_EST_QUANTIDADE_MOVIDA (
  A_PRODUTO INTEGER, A_SUBESTOQUE INTEGER, A_ANO INTEGER, A_MES_INI INTEGER, A_MES_FIM INTEGER)
RETURNS (QUANTIDADE NUMERIC(18,4), ITENS INTEGER)
AS
  DECLARE SAIU NUMERIC(18,4);
  DECLARE SAIDAS INTEGER;
BEGIN
  SELECT COALESCE(SUM(I.QUANTIDADE - COALESCE(I.QUANTIDADE_DEVOLVIDA, 0)), 0), COUNT(*)
    FROM ESTMOVIQUANTIDADE I
   WHERE I.PRODUTO = :A_PRODUTO AND I.SUB_ESTOQUE_DESTINO = :A_SUBESTOQUE
     AND I.COMPETENCIA_ANO = :A_ANO AND I.COMPETENCIA_MES BETWEEN :A_MES_INI AND :A_MES_FIM
     AND (I.TIPO_OPERACAO IN ('ETR', 'END', 'EDE', 'EAC', 'ENF', 'EEI', 'EPD', 'EMP')
          OR UPPER(I.TIPO_OPERACAO) IN ('ETR', 'END', 'EDE', 'EAC', 'ENF', 'EEI', 'EPD', 'EMP'))
     AND NOT EXISTS (SELECT 1 FROM ESTENTRADANF N
                     WHERE N.CONTROL = I.CONTROL AND N.ENTRADA_DEVOLUCAO_SAIDA IN ('D', 'd'))
    PLAN (I INDEX (IX_ESTMOVIQ_DESTINO))
    INTO :QUANTIDADE, :ITENS;
  SELECT COALESCE(SUM(I.QUANTIDADE - COALESCE(I.QUANTIDADE_DEVOLVIDA, 0)), 0), COUNT(*)
    FROM ESTMOVIQUANTIDADE I
   WHERE I.PRODUTO = :A_PRODUTO AND I.SUB_ESTOQUE_ORIGEN = :A_SUBESTOQUE
     AND I.COMPETENCIA_ANO = :A_ANO AND I.COMPETENCIA_MES BETWEEN :A_MES_INI AND :A_MES_FIM
     AND (I.TIPO_OPERACAO IN ('SPA', 'SPP', 'SCO', 'STR', 'SAC', 'PDV', 'SPV', 'SDE', 'SPE', 'SPD', 'SAD')
          OR UPPER(I.TIPO_OPERACAO) IN ('SPA', 'SPP', 'SCO', 'STR', 'SAC', 'PDV', 'SPV', 'SDE', 'SPE', 'SPD', 'SAD')
          OR ((I.TIPO_OPERACAO IN ('ETR', 'END', 'EDE', 'EAC', 'ENF', 'EEI', 'EPD', 'EMP')
               OR UPPER(I.TIPO_OPERACAO) IN ('ETR', 'END', 'EDE', 'EAC', 'ENF', 'EEI', 'EPD', 'EMP'))
              AND EXISTS (SELECT 1 FROM ESTENTRADANF N
                          WHERE N.CONTROL = I.CONTROL AND N.ENTRADA_DEVOLUCAO_SAIDA IN ('D', 'd'))))
    PLAN (I INDEX (IX_ESTMOVIQ_ORIGEM))
    INTO :SAIU, :SAIDAS;
  QUANTIDADE = QUANTIDADE - SAIU;
  ITENS = ITENS + SAIDAS;
  SUSPEND;
END^

SET TERM ; ^
