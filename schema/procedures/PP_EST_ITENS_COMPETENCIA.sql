-- The cost rule
-- -------------
-- An item belongs to the competence COMPETENCIA_ANO/COMPETENCIA_MES and moves stock of one
-- sub-stock:
--   * an entry (ETR END EDE EAC ENF EEI EPD EMP) that is not made by a return invoice adds to
--     SUB_ESTOQUE_DESTINO;
--   * an exit (SPA SPP SCO STR SAC PDV SPV SDE SPE SPD SAD), and any item of a return invoice
--     (its ESTENTRADANF row has ENTRADA_DEVOLUCAO_SAIDA 'D'), takes from SUB_ESTOQUE_ORIGEN;
--   * transfers (TRF), requisitions, FTI, FTE and PDI move nothing.
-- An item counts with QT = QUANTIDADE - QUANTIDADE_DEVOLVIDA.
--
-- The items of a product in a sub-stock and competence are taken in DATA_MOVIMENTO, then
-- CODIGO order, starting from the opening position (Q, C) of the competence: quantity Q and
-- average unit cost C. For each item the position standing before it is reported, then:
--   entry: U = CUSTO_NF when > 0, else VALOR_TOTAL / QUANTIDADE when both > 0, else C
--          (an entry without a cost of its own comes in at the current average; a transfer
--          screen gives the ETR item the cost the goods left with in CUSTO_NF);
--          when QT > 0:  C = (Q * C + QT * U) / (Q + QT)  if Q > 0,  C = U  if Q <= 0;
--          Q = Q + QT
--   exit or return invoice: U = C; Q = Q - QT; C is unchanged.
-- All of it is DOUBLE PRECISION and nothing is rounded on the way; screens round what they
-- show. Worked example (tested): entry 10 at 5.00, exit 4, entry 6 at 8.00, exit 3 ->
--   before: (0, 0), (10, 5), (6, 5), (12, 6.5); closing (9, 6.5).

-- Items of a product in a sub-stock and competence with the running position.
--   QUANTIDADE, CUSTO        position before the item
--   QT_ITEM, QT_DEVOLVIDA    QUANTIDADE and QUANTIDADE_DEVOLVIDA of the item
--   QT_MOVIDA, VL_UNITARIO   the counted quantity and the unit value it moved at
--   SINAL                    1 entry, -1 exit
--   QT_DEPOIS, CUSTO_DEPOIS  position after the item
SET TERM ^ ;

CREATE OR ALTER PROCEDURE PP_EST_ITENS_COMPETENCIA (
  A_PRODUTO INTEGER, A_SUBESTOQUE INTEGER, A_ANO INTEGER, A_MES INTEGER,
  A_QT_INICIAL DOUBLE PRECISION, A_CUSTO_INICIAL DOUBLE PRECISION)
RETURNS (
  CODIGO INTEGER, QUANTIDADE DOUBLE PRECISION, CUSTO DOUBLE PRECISION,
  TIPO_OPERACAO VARCHAR(3), FL_DEVOLUCAO VARCHAR(1), DATA_MOVIMENTO DATE,
  QT_ITEM DOUBLE PRECISION, QT_DEVOLVIDA DOUBLE PRECISION, QT_MOVIDA DOUBLE PRECISION,
  VL_UNITARIO DOUBLE PRECISION, SINAL INTEGER,
  QT_DEPOIS DOUBLE PRECISION, CUSTO_DEPOIS DOUBLE PRECISION)
AS
  DECLARE Q DOUBLE PRECISION;
  DECLARE C DOUBLE PRECISION;
  DECLARE CUSTO_NF DOUBLE PRECISION;
  DECLARE VALOR_TOTAL DOUBLE PRECISION;
  DECLARE DESTINO INTEGER;
  DECLARE ORIGEM INTEGER;
  DECLARE ENTRADA BOOLEAN;
  DECLARE SAIDA BOOLEAN;
BEGIN
  Q = COALESCE(A_QT_INICIAL, 0);
  C = COALESCE(A_CUSTO_INICIAL, 0);
  FOR SELECT I.CODIGO, UPPER(TRIM(I.TIPO_OPERACAO)), I.DATA_MOVIMENTO, I.QUANTIDADE,
             COALESCE(I.QUANTIDADE_DEVOLVIDA, 0), COALESCE(I.CUSTO_NF, 0), COALESCE(I.VALOR_TOTAL, 0),
             I.SUB_ESTOQUE_DESTINO, I.SUB_ESTOQUE_ORIGEN,
             COALESCE((SELECT FIRST 1 'T' FROM ESTENTRADANF N
                        WHERE N.CONTROL = I.CONTROL AND UPPER(TRIM(N.ENTRADA_DEVOLUCAO_SAIDA)) = 'D'), 'F')
        FROM (SELECT CODIGO, CONTROL, TIPO_OPERACAO, DATA_MOVIMENTO, QUANTIDADE, QUANTIDADE_DEVOLVIDA,
                     CUSTO_NF, VALOR_TOTAL, SUB_ESTOQUE_DESTINO, SUB_ESTOQUE_ORIGEN
                FROM ESTMOVIQUANTIDADE
               WHERE PRODUTO = :A_PRODUTO AND SUB_ESTOQUE_DESTINO = :A_SUBESTOQUE
                 AND COMPETENCIA_ANO = :A_ANO AND COMPETENCIA_MES = :A_MES
              UNION ALL
              SELECT CODIGO, CONTROL, TIPO_OPERACAO, DATA_MOVIMENTO, QUANTIDADE, QUANTIDADE_DEVOLVIDA,
                     CUSTO_NF, VALOR_TOTAL, SUB_ESTOQUE_DESTINO, SUB_ESTOQUE_ORIGEN
                FROM ESTMOVIQUANTIDADE
               WHERE PRODUTO = :A_PRODUTO AND SUB_ESTOQUE_ORIGEN = :A_SUBESTOQUE
                 AND COMPETENCIA_ANO = :A_ANO AND COMPETENCIA_MES = :A_MES
                 AND SUB_ESTOQUE_DESTINO IS DISTINCT FROM :A_SUBESTOQUE) I
       ORDER BY I.DATA_MOVIMENTO, I.CODIGO
        INTO :CODIGO, :TIPO_OPERACAO, :DATA_MOVIMENTO, :QT_ITEM, :QT_DEVOLVIDA, :CUSTO_NF, :VALOR_TOTAL,
             :DESTINO, :ORIGEM, :FL_DEVOLUCAO
  DO
  BEGIN
    ENTRADA = TIPO_OPERACAO IN ('ETR', 'END', 'EDE', 'EAC', 'ENF', 'EEI', 'EPD', 'EMP');
    SAIDA = TIPO_OPERACAO IN ('SPA', 'SPP', 'SCO', 'STR', 'SAC', 'PDV', 'SPV', 'SDE', 'SPE', 'SPD', 'SAD');
    SINAL = 0;
    IF (ENTRADA AND FL_DEVOLUCAO = 'F' AND DESTINO = A_SUBESTOQUE) THEN
      SINAL = 1;
    ELSE IF ((SAIDA OR (ENTRADA AND FL_DEVOLUCAO = 'T')) AND ORIGEM = A_SUBESTOQUE) THEN
      SINAL = -1;
    IF (SINAL <> 0) THEN
    BEGIN
      QUANTIDADE = Q;
      CUSTO = C;
      QT_MOVIDA = QT_ITEM - QT_DEVOLVIDA;
      IF (SINAL = 1) THEN
      BEGIN
        IF (CUSTO_NF > 0) THEN VL_UNITARIO = CUSTO_NF;
        ELSE IF (VALOR_TOTAL > 0 AND QT_ITEM > 0) THEN VL_UNITARIO = VALOR_TOTAL / QT_ITEM;
        ELSE VL_UNITARIO = C;
        IF (QT_MOVIDA > 0) THEN
        BEGIN
          IF (Q > 0) THEN C = (Q * C + QT_MOVIDA * VL_UNITARIO) / (Q + QT_MOVIDA);
          ELSE C = VL_UNITARIO;
        END
        Q = Q + QT_MOVIDA;
      END
      ELSE
      BEGIN
        VL_UNITARIO = C;
        Q = Q - QT_MOVIDA;
      END
      QT_DEPOIS = Q;
      CUSTO_DEPOIS = C;
      SUSPEND;
    END
  END
END^

SET TERM ; ^
