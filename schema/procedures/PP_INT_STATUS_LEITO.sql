-- The status of one bed at a moment, as the bed map of that moment gives it
-- (PP_INT_GET_MAPA_LEITOS holds the rule). A bed that is not registered is inactive.
-- STATUS_ORD: 0 occupied, 1 interdicted, 2 inactive, 3 available.
SET TERM ^ ;

CREATE OR ALTER PROCEDURE PP_INT_STATUS_LEITO (A_QUARTO INTEGER, A_LEITO INTEGER, A_DATA TIMESTAMP)
RETURNS (STATUS_ORD INTEGER, STATUS VARCHAR(12))
AS
BEGIN
  STATUS_ORD = 2;
  STATUS = 'INATIVO';
  SELECT FIRST 1 STATUS_ORD, STATUS FROM PP_INT_GET_MAPA_LEITOS(:A_DATA, NULL, :A_QUARTO, :A_LEITO)
    INTO :STATUS_ORD, :STATUS;
  SUSPEND;
END^

SET TERM ; ^
