-- Two cities cannot share an IBGE code and two holidays cannot share a date: unique indexes
-- make two workstations saving at once unable to both pass the screens' checks. Rows that
-- already break the rule are not changed here (which one is right is for a person to say):
-- the upgrade is refused naming them, and runs once they are put right.

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE VARIABLE LISTA VARCHAR(1000) = '';
  DECLARE VARIABLE ITEM VARCHAR(200);
BEGIN
  FOR SELECT TRIM(CODMUNICIPIO) || ' (cidades ' || LIST(COD, ', ') || ')'
      FROM CEP GROUP BY TRIM(CODMUNICIPIO) HAVING COUNT(*) > 1 ROWS 10 INTO :ITEM DO
    LISTA = LISTA || IIF(LISTA = '', '', '; ') || ITEM;
  IF (LISTA <> '') THEN
    EXCEPTION ZQ_ATUALIZACAO_RECUSADA 'Há cidades com o mesmo código no IBGE, corrija-as antes de atualizar o banco: ' || LISTA;
  FOR SELECT LPAD(EXTRACT(DAY FROM DT_FERIADO), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM DT_FERIADO), 2, '0') || '/' ||
             EXTRACT(YEAR FROM DT_FERIADO) || ' (feriados ' || LIST(CD_FERIADO, ', ') || ')'
      FROM GLO_FERIADO GROUP BY DT_FERIADO HAVING COUNT(*) > 1 ROWS 10 INTO :ITEM DO
    LISTA = LISTA || IIF(LISTA = '', '', '; ') || ITEM;
  IF (LISTA <> '') THEN
    EXCEPTION ZQ_ATUALIZACAO_RECUSADA 'Há feriados na mesma data, corrija-os antes de atualizar o banco: ' || LISTA;
END^
SET TERM ; ^

DROP INDEX IX_CEP_CODMUNICIPIO;
CREATE UNIQUE INDEX UX_CEP_CODMUNICIPIO ON CEP (CODMUNICIPIO);
DROP INDEX IX_GLO_FERIADO_DT;
CREATE UNIQUE INDEX UX_GLO_FERIADO_DT ON GLO_FERIADO (DT_FERIADO);
