-- The CPF field of a client also takes a CNPJ: it is shown formatted (up to 18 characters)
-- and stored as digits. The duplicate checks compare documents without their punctuation,
-- also on rows written before they were stored as digits; these indexes serve that comparison
-- (the statement repeats each expression as it stands).

ALTER TABLE CLIENTES ALTER CPF_CLI TYPE VARCHAR(18);

CREATE INDEX IX_CLIENTES_CPF_SEM_PONTUACAO ON CLIENTES
  COMPUTED BY (REPLACE(REPLACE(REPLACE(REPLACE(CPF_CLI, '.', ''), '-', ''), '/', ''), ' ', ''));
CREATE INDEX IX_CLIENTES_CGC_SEM_PONTUACAO ON CLIENTES
  COMPUTED BY (UPPER(REPLACE(REPLACE(REPLACE(REPLACE(CGC, '.', ''), '-', ''), '/', ''), ' ', '')));
