-- Positions standing before each item, gathered by a wide reprocessing while it walks the
-- products, and written to ESTMOVIQUANTIDADE afterwards in key order (PP_EST_GRAVA_ITENS_ANTES):
-- updating in cost order touches the item pages at random, in key order one after the other.
-- Private to the transaction and emptied by its end.
CREATE GLOBAL TEMPORARY TABLE EST_POSICAO_ITEM_TMP (
  CODIGO           INTEGER NOT NULL,
  ESTOQUE_ANTES    DOUBLE PRECISION,
  CUSTOMEDIO_ANTES DOUBLE PRECISION
) ON COMMIT DELETE ROWS;
