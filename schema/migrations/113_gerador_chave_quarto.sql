-- The room screen's key generator: Enter on an empty room number starts a new room with the
-- number after the highest (GeraProximoRegistro moves the generator up to the column's MAX).
-- Beds are numbered within their room and take no generator.
CREATE GENERATOR GK_INT_QUARTO_CD_QUARTO;
