-- The lines of a requisition as the supplying sub-stock sees them in a competence: whether
-- each is served (a confirmed link), and for the lines not served the sub-stock's balance and
-- whether the line is irregular (asks more than that balance, its own unconfirmed loading
-- left out). A served line is never irregular: its own serving lowered the balance. A_PRODUTO 0 gives every line;
-- A_COM_SALDO 'F' skips the balances (SALDO NULL, FL_IRREGULAR 'F').
SET TERM ^ ;

CREATE OR ALTER PROCEDURE PP_EST_REQUISICAO_LINHAS (
  A_CONTROL INTEGER, A_PRODUTO INTEGER, A_SUBESTOQUE INTEGER, A_ANO INTEGER, A_MES INTEGER,
  A_COM_SALDO VARCHAR(1))
RETURNS (CD_PRODUTO INTEGER, QT_REQUISICAO DOUBLE PRECISION, SALDO DOUBLE PRECISION,
         FL_ATENDIDO VARCHAR(1), FL_IRREGULAR VARCHAR(1))
AS
BEGIN
  FOR SELECT R.CD_PRODUTO, R.QT_REQUISICAO,
             IIF(EXISTS (SELECT 1 FROM EST_REQUISICAO_ITEM_ATENDIDO A
                          WHERE A.CONTROL = R.CONTROL AND A.CD_PRODUTO = R.CD_PRODUTO
                            AND A.REG_CONFIRMADO = 'T'), 'T', 'F')
        FROM EST_REQUISICAO_ITEM R
       WHERE R.CONTROL = :A_CONTROL AND (COALESCE(:A_PRODUTO, 0) = 0 OR R.CD_PRODUTO = :A_PRODUTO)
       ORDER BY R.CD_PRODUTO
        INTO :CD_PRODUTO, :QT_REQUISICAO, :FL_ATENDIDO
  DO
  BEGIN
    SALDO = NULL;
    FL_IRREGULAR = 'F';
    IF (FL_ATENDIDO = 'F' AND A_COM_SALDO = 'T') THEN
    BEGIN
      SELECT QUANTIDADE FROM PP_EST_POSICAO_SUBESTOQUE(:CD_PRODUTO, :A_SUBESTOQUE, :A_ANO, :A_MES) INTO :SALDO;
      -- The line's own loading, not confirmed yet, does not count against it.
      SELECT :SALDO + COALESCE(SUM(I.QUANTIDADE), 0)
        FROM EST_REQUISICAO_ITEM_ATENDIDO A
        INNER JOIN ESTMOVIQUANTIDADE I ON (I.CODIGO = A.CD_ESTMOVIQUANTIDADE)
       WHERE A.CONTROL = :A_CONTROL AND A.CD_PRODUTO = :CD_PRODUTO AND A.REG_CONFIRMADO = 'F'
         AND I.SUB_ESTOQUE_ORIGEN = :A_SUBESTOQUE AND I.COMPETENCIA_ANO = :A_ANO AND I.COMPETENCIA_MES = :A_MES
        INTO :SALDO;
      SALDO = COALESCE(SALDO, 0);
      IF (QT_REQUISICAO > SALDO) THEN FL_IRREGULAR = 'T';
    END
    SUSPEND;
  END
END^

SET TERM ; ^
