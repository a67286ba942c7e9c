-- Customers seed rows.

-- The type a new customer can be given before the company defines its own: no discount, no
-- points.
INSERT INTO CustomInfo_Type (TypeFlag, TypeName, TypeDis, TypeJifen, TypeNote) VALUES
(0, '普通客户', 1, 0, '');
